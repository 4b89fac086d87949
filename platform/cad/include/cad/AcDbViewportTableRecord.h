#pragma once
// A tiled viewport configuration record.
#include "AcDbAbstractViewTableRecord.h"

class AcDbViewportTableRecord : public AcDbAbstractViewTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewportTableRecord)
  ACDB_DUPLICATE(AcDbViewportTableRecord)
};
