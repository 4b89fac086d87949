/*
 * Registers the proxy entity class and reports the type text held in its kept groups, converted
 * from UTF-8, or an empty string when none are kept.
 */
#include "cad/AcDbProxyEntity.h"

#include <win/CodePage.h>

ACRX_DXF_DEFINE_MEMBERS(AcDbProxyEntity, AcDbEntity, L"ACAD_PROXY_ENTITY")

std::wstring AcDbProxyEntity::originalDxfName() const {
  const CadKeptGroups* k = keptGroups();
  return k ? CodePage::FromUtf8(k->type) : std::wstring();
}
