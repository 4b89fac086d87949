#pragma once
// The table of text styles.
#include "AcDbSymbolTable.h"
#include "AcDbTextStyleTableRecord.h"

class AcDbTextStyleTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTable)
  ACDB_DUPLICATE(AcDbTextStyleTable)
  AcRxClass* recordClass() const override;
  using AcDbSymbolTable::getAt;
};
