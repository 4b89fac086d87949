// Changing the format of a range's cells, as every format setter of the
// spreadsheet application does it.
#pragma once

#include <functional>

#include <office/RangeHandle.h>

#include "ExcelChecks.h"

namespace office {
// Changes the format of every cell of the range (refused beyond the cell
// limit) and marks its workbook changed.
inline void FormatRange(const RangeHandle& h, const std::function<void(CellFormat&)>& change) {
  ExcelChecks::Sheet(*h.sheet);
  ExcelChecks::Formattable(h.rect);
  h.sheet->FormatCells(h.rect, change);
  h.sheet->Book()->SetSaved(false);
}
}  // namespace office
