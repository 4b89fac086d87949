#pragma once
// A registered application name (for extended data).
#include "AcDbSymbolTableRecord.h"

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord)
  ACDB_DUPLICATE(AcDbRegAppTableRecord)
};
