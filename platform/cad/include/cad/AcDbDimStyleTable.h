/*
 * Symbol table of dimension style records, overriding recordClass and bringing in the base getAt
 * lookups.
 */
#pragma once
// The table of dimension styles.
#include "CadApi.h"
#include "AcDbSymbolTable.h"
#include "AcDbDimStyleTableRecord.h"

class KTN_CAD_API AcDbDimStyleTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDimStyleTable)
  ACDB_DUPLICATE(AcDbDimStyleTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
