// The columns of the take-off's component lists: headed and centred, one of them a colour column
// whose cells carry the button that opens the host's colour dialog.
#pragma once

#include <initializer_list>

#include "kits/UGCtrl.h"

namespace ComponentGridColumns {

struct Column {
  const wchar_t* heading;
  int width;
};

// Sets the grid's columns in order with their headings and widths, every cell and heading centred,
// no side heading, the current cell lit; the colour column's cells take the ellipsis cell type.
void Setup(CUGCtrl& grid, std::initializer_list<Column> columns, int nColorCol, int nEllipsisIndex);

}  // namespace ComponentGridColumns
