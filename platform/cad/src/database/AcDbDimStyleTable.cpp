/*
 * Registers the dimension style table class, whose records are dimension style records.
 */
#include "cad/AcDbDimStyleTable.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDimStyleTable, AcDbSymbolTable, L"TABLE")

AcRxClass* AcDbDimStyleTable::recordClass() const { return AcDbDimStyleTableRecord::desc(); }
