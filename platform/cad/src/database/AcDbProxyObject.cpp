/*
 * Reports the DXF type name kept from the unrecognized object, converted from UTF-8; it is empty
 * when nothing was kept.
 */
#include "cad/AcDbProxyObject.h"
#include "cad/CadKeptGroups.h"

#include <win/CodePage.h>

ACRX_DXF_DEFINE_MEMBERS(AcDbProxyObject, AcDbObject, L"ACAD_PROXY_OBJECT")

std::wstring AcDbProxyObject::originalDxfName() const {
  const CadKeptGroups* k = keptGroups();
  return k ? CodePage::FromUtf8(k->type) : std::wstring();
}
