#pragma once
// The table of viewport configurations.
#include "AcDbSymbolTable.h"
#include "AcDbViewportTableRecord.h"

class AcDbViewportTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewportTable)
  ACDB_DUPLICATE(AcDbViewportTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
