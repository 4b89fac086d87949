/*
 * Defines the runtime class members of AcDbAbstractViewTableRecord, under AcDbSymbolTableRecord.
 */
#include "cad/AcDbAbstractViewTableRecord.h"

ACRX_DEFINE_MEMBERS(AcDbAbstractViewTableRecord, AcDbSymbolTableRecord)
