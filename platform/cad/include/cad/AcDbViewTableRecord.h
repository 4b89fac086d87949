#pragma once
// A named view.
#include "AcDbAbstractViewTableRecord.h"

class AcDbViewTableRecord : public AcDbAbstractViewTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewTableRecord)
  ACDB_DUPLICATE(AcDbViewTableRecord)
};
