/*
 * Registers the layer record class with the runtime under the DXF name LAYER.
 */
#include "cad/AcDbLayerTableRecord.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, L"LAYER")
