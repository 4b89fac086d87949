#pragma once
// The table of registered application names.
#include "AcDbSymbolTable.h"
#include "AcDbRegAppTableRecord.h"

class AcDbRegAppTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTable)
  ACDB_DUPLICATE(AcDbRegAppTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
