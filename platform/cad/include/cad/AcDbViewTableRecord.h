/*
 * Adds nothing to the abstract view record's centre, size, direction and target.
 */
#pragma once
// A named view.
#include "CadApi.h"
#include "AcDbAbstractViewTableRecord.h"

class KTN_CAD_API AcDbViewTableRecord : public AcDbAbstractViewTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbViewTableRecord)
  ACDB_DUPLICATE(AcDbViewTableRecord)
};
