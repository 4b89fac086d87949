/*
 * Picks the node class for an install type. The caller owns the result and skips any type that
 * yields null.
 */
#include "SpecKitPackNodeFactory.h"

#include "MoxSpecKitPackNode.h"

CSpecKitPackNode* CSpecKitPackNodeFactory::Creator(OV::InstallType type) {
  CSpecKitPackNode* pNode = nullptr;
  switch (type) {
    case OV::InstallType_ACADPlugin:
      pNode = new CMoxSpecKitPackNode;
      break;
    case OV::InstallType_Install:
    case OV::InstallType_Data:
    case OV::InstallType_Unknown:
      pNode = new CSpecKitPackNode;
      break;
    default:
      return nullptr;
  }
  pNode->SetInstallType(type);
  return pNode;
}
