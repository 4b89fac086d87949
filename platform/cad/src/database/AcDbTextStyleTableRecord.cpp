/*
 * Registers the text style record class under the DXF name STYLE.
 */
#include "cad/AcDbTextStyleTableRecord.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, L"STYLE")
