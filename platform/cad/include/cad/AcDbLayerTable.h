#pragma once
// The table of layers.
#include "AcDbSymbolTable.h"
#include "AcDbLayerTableRecord.h"

class AcDbLayerTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTable)
  ACDB_DUPLICATE(AcDbLayerTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
