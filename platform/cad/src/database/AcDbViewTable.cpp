/*
 * The view table: add accepts only view records into it.
 */
#include "cad/AcDbViewTable.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbViewTable, AcDbSymbolTable, L"TABLE")

AcRxClass* AcDbViewTable::recordClass() const { return AcDbViewTableRecord::desc(); }
