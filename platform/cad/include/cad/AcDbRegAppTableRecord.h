#pragma once
// A registered application name (for extended data).
#include "CadApi.h"
#include "AcDbSymbolTableRecord.h"

class KTN_CAD_API AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord)
  ACDB_DUPLICATE(AcDbRegAppTableRecord)
};
