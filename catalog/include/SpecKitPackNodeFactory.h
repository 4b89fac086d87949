// Makes the pack object of the class an install type needs.
#pragma once

#include "KitPackDefine.h"

class CSpecKitPackNode;

class AFX_EXT_CLASS CSpecKitPackNodeFactory {
 public:
  // A CMoxSpecKitPackNode for a CAD plug-in, a CSpecKitPackNode for an
  // installer, a data pack or an unset type, each with the type set; null for
  // any other value. The caller owns the object.
  static CSpecKitPackNode* Creator(OV::InstallType type);
};
