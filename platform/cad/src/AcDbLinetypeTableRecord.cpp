/*
 * Registers the linetype record class with the runtime under the DXF name LTYPE.
 */
#include "cad/AcDbLinetypeTableRecord.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, L"LTYPE")
