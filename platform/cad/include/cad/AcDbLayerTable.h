/*
 * A symbol table of layers that names its record class and exposes the base getAt overloads.
 */
#pragma once
// The table of layers.
#include "CadApi.h"
#include "AcDbSymbolTable.h"
#include "AcDbLayerTableRecord.h"

class KTN_CAD_API AcDbLayerTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTable)
  ACDB_DUPLICATE(AcDbLayerTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
