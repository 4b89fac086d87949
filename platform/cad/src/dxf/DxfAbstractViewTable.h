#pragma once
// What the VIEW and VPORT tables share: a view's centre, height, width and direction, each
// table under codes of its own.
#include "DxfTableKind.h"

class AcDbAbstractViewTableRecord;

class DxfAbstractViewTable : public DxfTableKind {
 protected:
  struct Codes {
    int center, direction;
    bool widthIsAspect;  // the width given as a ratio to the height
  };
  static void readView(AcDbAbstractViewTableRecord* v, const DxfRecord& r, const Codes& codes);
};
