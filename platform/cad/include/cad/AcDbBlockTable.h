#pragma once
// The table of blocks, model and paper space among them.
#include "CadApi.h"
#include "AcDbSymbolTable.h"
#include "AcDbBlockTableRecord.h"

class KTN_CAD_API AcDbBlockTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTable)
  ACDB_DUPLICATE(AcDbBlockTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
