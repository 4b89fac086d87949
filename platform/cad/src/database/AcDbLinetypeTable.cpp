/*
 * Registers the linetype table class, whose records are linetype records.
 */
#include "cad/AcDbLinetypeTable.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTable, AcDbSymbolTable, L"TABLE")

AcRxClass* AcDbLinetypeTable::recordClass() const { return AcDbLinetypeTableRecord::desc(); }
