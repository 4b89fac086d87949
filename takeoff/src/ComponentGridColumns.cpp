/*
 * Sets up a grid's columns from a list of headings and widths, centring each column's default cell
 * and the heading default; the column whose index equals nColorCol also gets the given cell type
 * with an ellipsis button.
 */
#include "ComponentGridColumns.h"

namespace ComponentGridColumns {

void Setup(CUGCtrl& grid, std::initializer_list<Column> columns, int nColorCol, int nEllipsisIndex) {
  const short kCentred = UG_ALIGNCENTER | UG_ALIGNVCENTER;
  grid.SetNumberCols(static_cast<int>(columns.size()));
  // Width 0 hides the side heading column.
  grid.SetSH_Width(0);
  grid.SetCurrentCellMode(UG_CELLMODE_HIGHLIGHT);
  int c = 0;
  for (const Column& column : columns) {
    grid.QuickSetText(c, -1, column.heading);
    grid.SetColWidth(c, column.width);
    CUGCell def;
    grid.GetColDefault(c, &def);
    def.SetAlignment(kCentred);
    if (c == nColorCol) {
      def.SetCellType(nEllipsisIndex);
      def.SetCellTypeEx(UGCT_NORMALELLIPSIS);
    }
    grid.SetColDefault(c, &def);
    ++c;
  }
  CUGCell heading;
  grid.GetHeadingDefault(&heading);
  heading.SetAlignment(kCentred);
  grid.SetHeadingDefault(&heading);
}

}  // namespace ComponentGridColumns
