/*
 * Adds nothing of its own; centre, size, direction and target come from the abstract view record.
 */
#pragma once
// A tiled viewport configuration record.
#include "CadApi.h"
#include "AcDbAbstractViewTableRecord.h"

class KTN_CAD_API AcDbViewportTableRecord : public AcDbAbstractViewTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewportTableRecord)
  ACDB_DUPLICATE(AcDbViewportTableRecord)
};
