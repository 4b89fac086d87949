#pragma once
// The table of named views.
#include "AcDbSymbolTable.h"
#include "AcDbViewTableRecord.h"

class AcDbViewTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewTable)
  ACDB_DUPLICATE(AcDbViewTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
