/*
 * Gives the six border lines of a range as Border objects for index 7 to 12, with DISP_E_BADINDEX
 * for any other index. Setting line style or colour applies it to all six in turn, each through
 * Border's own checks.
 */
#include <office/Borders.h>

#include <office/WorkbookModel.h>

#include "ExcelChecks.h"

namespace Excel {
Border Borders::get_Item(long index) const {
  const office::RangeHandle& h = Target();
  office::ExcelChecks::Sheet(*h.sheet);
  if (index < 7 || index > 12) _com_issue_error(DISP_E_BADINDEX);
  auto border = std::make_shared<office::BorderHandle>();
  border->range = h;
  border->index = int(index);
  return Border(border);
}

void Borders::put_LineStyle(long style) {
  for (long index = 7; index <= 12; ++index) get_Item(index).put_LineStyle(style);
}

void Borders::put_Color(COLORREF color) {
  for (long index = 7; index <= 12; ++index) get_Item(index).put_Color(color);
}
}  // namespace Excel
