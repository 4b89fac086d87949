/*
 * The table of registered application names; recordClass names its record class, and the inherited
 * getAt look-ups stay callable on it.
 */
#pragma once
// The table of registered application names.
#include "CadApi.h"
#include "AcDbSymbolTable.h"
#include "AcDbRegAppTableRecord.h"

class KTN_CAD_API AcDbRegAppTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTable)
  ACDB_DUPLICATE(AcDbRegAppTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
