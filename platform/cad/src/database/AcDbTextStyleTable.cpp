/*
 * The text style table: add accepts only text style records.
 */
#include "cad/AcDbTextStyleTable.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTable, AcDbSymbolTable, L"TABLE")

AcRxClass* AcDbTextStyleTable::recordClass() const { return AcDbTextStyleTableRecord::desc(); }
