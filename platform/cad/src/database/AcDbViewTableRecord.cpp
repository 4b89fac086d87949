/*
 * Registers the view record class, an abstract view record, as VIEW.
 */
#include "cad/AcDbViewTableRecord.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbViewTableRecord, AcDbAbstractViewTableRecord, L"VIEW")
