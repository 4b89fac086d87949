// What a range reference of the spreadsheet application points at: an area of
// one worksheet, possibly whole rows or whole columns.
#pragma once

#include <memory>

#include <office/SheetModel.h>

namespace office {
struct RangeHandle {
  std::shared_ptr<SheetModel> sheet;
  CellRect rect;
  bool wholeRows = false;
  bool wholeColumns = false;
  // What Count counts: cells, or rows (a range's Rows) or columns (its Columns).
  enum Counting { CountCells, CountRows, CountColumns } counting = CountCells;
};

struct BorderHandle {
  RangeHandle range;
  int index = 0;  // Excel's border index, 0 for all edges of the Borders collection
};
}  // namespace office
