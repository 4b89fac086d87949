/*
 * Declared like each table: it reports its record class and keeps the base class's getAt lookups
 * callable.
 */
#pragma once
// The table of named views.
#include "CadApi.h"
#include "AcDbSymbolTable.h"
#include "AcDbViewTableRecord.h"

class KTN_CAD_API AcDbViewTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewTable)
  ACDB_DUPLICATE(AcDbViewTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
