/*
 * Registers the layer table class, whose records are layer records.
 */
#include "cad/AcDbLayerTable.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable, L"TABLE")

AcRxClass* AcDbLayerTable::recordClass() const { return AcDbLayerTableRecord::desc(); }
