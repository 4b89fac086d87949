#include <office/Interior.h>

#include <office/WorkbookModel.h>

#include "ExcelChecks.h"

namespace Excel
{
COLORREF Interior::get_Color() const
{
    const office::RangeHandle& h = Target();
    office::ExcelChecks::Sheet(*h.sheet);
    return h.sheet->FormatAt(h.rect.row1, h.rect.col1).interiorColor.value_or(0xFFFFFF);
}

void Interior::put_Color(COLORREF color)
{
    const office::RangeHandle& h = Target();
    office::ExcelChecks::Sheet(*h.sheet);
    office::ExcelChecks::Formattable(h.rect);
    h.sheet->FormatCells(h.rect, [&](office::CellFormat& f) { f.interiorColor = color & 0xFFFFFF; });
    h.sheet->Book()->SetSaved(false);
}
}  // namespace Excel
