/*
 * The viewport table: add accepts only viewport table records into it.
 */
#include "cad/AcDbViewportTable.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbViewportTable, AcDbSymbolTable, L"TABLE")

AcRxClass* AcDbViewportTable::recordClass() const { return AcDbViewportTableRecord::desc(); }
