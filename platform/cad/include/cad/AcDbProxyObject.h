#pragma once
// A non-graphical object of a kind this host has no class for, as a drawing file held it: all
// of it is kept (keptGroups) and written back unchanged.
#include "CadApi.h"
#include "AcDbObject.h"

class KTN_CAD_API AcDbProxyObject : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbProxyObject)
  ACDB_DUPLICATE(AcDbProxyObject)
  // The record's name in the file ("LAYOUT", "MATERIAL"...).
  std::wstring originalDxfName() const;
};
