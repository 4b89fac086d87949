/*
 * Reads and sets one border line of a range, chosen by Excel's border index 7 to 12: left, top,
 * bottom, right, inside vertical, inside horizontal. Reading looks at a single cell's edge.
 * Writing goes through the sheet's SetBorder for the whole range and marks the workbook unsaved.
 * Both check the sheet first, and writing also checks that the range may be formatted.
 */
#include <office/Border.h>

#include <office/WorkbookModel.h>

#include "ExcelChecks.h"

namespace Excel {
namespace {
// The edge of the range's first cell that shows the line.
office::CellBorder Current(const office::BorderHandle& b) {
  const office::RangeHandle& h = b.range;
  office::ExcelChecks::Sheet(*h.sheet);
  // Outer edges read the cell on that edge, so index 9 reads the bottom of the last row's first
  // cell; inside lines read the right or bottom edge of the first cell.
  long row = h.rect.row1, col = h.rect.col1;
  office::CellFormat::Edge edge = office::CellFormat::Left;
  switch (b.index) {
    case 8:
      edge = office::CellFormat::Top;
      break;
    case 9:
      edge = office::CellFormat::Bottom;
      row = h.rect.row2;
      break;
    case 10:
      edge = office::CellFormat::Right;
      col = h.rect.col2;
      break;
    case 11:
      edge = office::CellFormat::Right;
      break;
    case 12:
      edge = office::CellFormat::Bottom;
      break;
    default:
      break;
  }
  return h.sheet->FormatAt(row, col).borders[edge];
}

void Apply(const office::BorderHandle& b, int style, COLORREF color) {
  const office::RangeHandle& h = b.range;
  office::ExcelChecks::Sheet(*h.sheet);
  office::ExcelChecks::Formattable(h.rect);
  h.sheet->SetBorder(h.rect, b.index, style, color);
  h.sheet->Book()->SetSaved(false);
}

bool KnownStyle(long style) {
  return style == 1 || style == 4 || style == 5 || style == 13 || style == -4115 || style == -4118 || style == -4119 ||
         style == -4142;
}
}  // namespace

long Border::get_LineStyle() const { return Current(Target()).lineStyle; }

void Border::put_LineStyle(long style) {
  if (!KnownStyle(style)) office::ExcelChecks::Refuse(L"无法设置边框的线型。");
  Apply(Target(), int(style), Current(Target()).color);
}

COLORREF Border::get_Color() const { return Current(Target()).color; }

void Border::put_Color(COLORREF color) {
  office::CellBorder line = Current(Target());
  // A colour given to an edge without a line draws a continuous one.
  Apply(Target(), line.lineStyle == -4142 ? 1 : line.lineStyle, color & 0xFFFFFF);
}
}  // namespace Excel
