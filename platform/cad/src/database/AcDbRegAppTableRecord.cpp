/*
 * Registers the registered-application record class under the DXF name APPID.
 */
#include "cad/AcDbRegAppTableRecord.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, L"APPID")
