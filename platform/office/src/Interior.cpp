/*
 * Reads and writes a range's fill color. Reading takes the top-left cell and treats an unset fill
 * as white (0xFFFFFF). Writing keeps only the RGB bits and goes through FormatRange.
 */
#include <office/Interior.h>

#include <office/WorkbookModel.h>

#include "ExcelChecks.h"
#include "RangeFormat.h"

namespace Excel {
COLORREF Interior::get_Color() const {
  const office::RangeHandle& h = Target();
  office::ExcelChecks::Sheet(*h.sheet);
  return h.sheet->FormatAt(h.rect.row1, h.rect.col1).interiorColor.value_or(0xFFFFFF);
}

void Interior::put_Color(COLORREF color) {
  office::FormatRange(Target(), [&](office::CellFormat& f) { f.interiorColor = color & 0xFFFFFF; });
}
}  // namespace Excel
