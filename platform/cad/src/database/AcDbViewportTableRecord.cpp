/*
 * Registers the viewport record class, an abstract view record, as VPORT.
 */
#include "cad/AcDbViewportTableRecord.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbViewportTableRecord, AcDbAbstractViewTableRecord, L"VPORT")
