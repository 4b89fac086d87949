// What the component check window lists: one line per component type and component name, and
// behind each line the take-off groups found in model space for it.
#pragma once

#include <vector>

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"

// One take-off group of one line.
struct CCompCheckItem {
  AcDbObjectIdArray entities;  // the entities of the group found in model space
  CString text;                // "total=formula"
  double quantity = 0;         // the group's total (shown quantity x multiplier)
  CString formula;             // "quantity*multiplier"
  int group = 0;
  bool exported = true;
};

// One component type and component name.
struct CCompCheckLine {
  CString typeName;
  CString compName;
  double total = 0;
  CString unitName;
  CString formula;
  std::vector<CCompCheckItem> items;  // in the order found
  bool exported = true;

  // The key of the line's export choice: the type name followed directly by the component name.
  CString Key() const { return typeName + compName; }
  // Whether any of the line's groups is chosen for the export.
  bool HasExportedItem() const {
    for (const CCompCheckItem& item : items)
      if (item.exported) return true;
    return false;
  }
};
