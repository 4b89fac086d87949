/*
 * Registers the registered-application table class, whose records are APPID records.
 */
#include "cad/AcDbRegAppTable.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTable, AcDbSymbolTable, L"TABLE")

AcRxClass* AcDbRegAppTable::recordClass() const { return AcDbRegAppTableRecord::desc(); }
