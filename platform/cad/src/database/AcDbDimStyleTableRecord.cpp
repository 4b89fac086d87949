/*
 * Registers the dimension style record class under the DXF name DIMSTYLE.
 */
#include "cad/AcDbDimStyleTableRecord.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDimStyleTableRecord, AcDbSymbolTableRecord, L"DIMSTYLE")
