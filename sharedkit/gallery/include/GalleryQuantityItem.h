// CGalleryQuantityItem: one gallery block definition in use in a drawing, with how many block
// references of it stand in model space.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"

struct AFX_EXT_CLASS CGalleryQuantityItem {
  AcDbObjectId blockId;
  CString strClass;
  CString strItem;
  int nCount = 0;
};
