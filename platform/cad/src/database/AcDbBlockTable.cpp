/*
 * Defines the block table's runtime class, with DXF name TABLE; the records it holds are block
 * table records.
 */
#include "cad/AcDbBlockTable.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTable, AcDbSymbolTable, L"TABLE")

AcRxClass* AcDbBlockTable::recordClass() const { return AcDbBlockTableRecord::desc(); }
