/*
 * Declared like each table: it reports its record class and keeps the base class's getAt lookups
 * callable.
 */
#pragma once
// The table of text styles.
#include "CadApi.h"
#include "AcDbSymbolTable.h"
#include "AcDbTextStyleTableRecord.h"

class KTN_CAD_API AcDbTextStyleTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTable)
  ACDB_DUPLICATE(AcDbTextStyleTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
