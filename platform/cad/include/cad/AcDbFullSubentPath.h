#pragma once
// The path to a sub-entity: the ids from the outermost reference down, and the part's type and index.
#include "AcDbObjectId.h"

struct AcDbFullSubentPath {
  AcDbObjectIdArray objectIds;
  int subentType = 0;
  int subentIndex = 0;
};
