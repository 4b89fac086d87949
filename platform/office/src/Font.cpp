/*
 * Reads and writes the font of a range's cells. Each getter reports the format of the range's
 * top-left cell, with a fixed default where that cell sets nothing. Each setter passes a change
 * through FormatRange, which checks the sheet, limits the area and marks the workbook changed.
 */
#include <office/Font.h>

#include <office/WorkbookModel.h>

#include "ExcelChecks.h"
#include "RangeFormat.h"

namespace Excel {
namespace {
const office::CellFormat& FirstFormat(const office::RangeHandle& h) {
  // Checks that the sheet still belongs to a live workbook before its format is read.
  office::ExcelChecks::Sheet(*h.sheet);
  return h.sheet->FormatAt(h.rect.row1, h.rect.col1);
}
}  // namespace

CString Font::get_Name() const { return CString(FirstFormat(Target()).fontName.value_or(L"宋体")); }

void Font::put_Name(const wchar_t* name) {
  // A null name is stored as an empty string, so the range's cells end up with an empty, not an
  // absent, font name.
  std::wstring text = name ? name : L"";
  office::FormatRange(Target(), [&](office::CellFormat& f) { f.fontName = text; });
}

double Font::get_Size() const { return FirstFormat(Target()).fontSize.value_or(11.0); }

void Font::put_Size(double size) {
  // Sizes outside 1 to 409 points are refused before any cell is changed, so an out-of-range size
  // leaves the range as it was.
  if (size < 1 || size > 409) office::ExcelChecks::Refuse(L"字号必须在 1 到 409 之间。");
  office::FormatRange(Target(), [&](office::CellFormat& f) { f.fontSize = size; });
}

COLORREF Font::get_Color() const { return FirstFormat(Target()).fontColor.value_or(0); }

void Font::put_Color(COLORREF color) {
  // Only the low 24 bits, the RGB part, are kept, so 0x01FF0000 is stored as 0x00FF0000.
  office::FormatRange(Target(), [&](office::CellFormat& f) { f.fontColor = color & 0xFFFFFF; });
}
}  // namespace Excel
