/*
 * Declared like each table: it reports its record class and keeps the base class's getAt lookups
 * callable on the table type.
 */
#pragma once
// The table of viewport configurations.
#include "CadApi.h"
#include "AcDbSymbolTable.h"
#include "AcDbViewportTableRecord.h"

class KTN_CAD_API AcDbViewportTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewportTable)
  ACDB_DUPLICATE(AcDbViewportTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
