/*
 * A symbol table of line types that names its record class and exposes the base getAt overloads.
 */
#pragma once
// The table of line types.
#include "CadApi.h"
#include "AcDbSymbolTable.h"
#include "AcDbLinetypeTableRecord.h"

class KTN_CAD_API AcDbLinetypeTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLinetypeTable)
  ACDB_DUPLICATE(AcDbLinetypeTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
