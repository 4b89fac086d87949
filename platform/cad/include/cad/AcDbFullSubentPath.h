#pragma once
// The path to a sub-entity: the ids from the outermost reference down, and the part's type and index.
#include "CadApi.h"
#include "AcDbObjectId.h"

struct KTN_CAD_API AcDbFullSubentPath {
  AcDbObjectIdArray objectIds;
  int subentType = 0;
  int subentIndex = 0;
};
