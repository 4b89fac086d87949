#include <office/XlsxWriter.h>

#include <cmath>
#include <map>

#include <xlsxwriter.h>

namespace office::XlsxWriter {
namespace {
uint8_t BorderStyle(int lineStyle) {
  switch (lineStyle) {
    case 1:
      return LXW_BORDER_THIN;
    case -4115:
      return LXW_BORDER_DASHED;
    case -4118:
      return LXW_BORDER_DOTTED;
    case -4119:
      return LXW_BORDER_DOUBLE;
    case 4:
      return LXW_BORDER_DASH_DOT;
    case 5:
      return LXW_BORDER_DASH_DOT_DOT;
    case 13:
      return LXW_BORDER_SLANT_DASH_DOT;
    default:
      return LXW_BORDER_NONE;
  }
}

uint8_t HorizontalAlign(int value) {
  switch (value) {
    case -4131:
      return LXW_ALIGN_LEFT;
    case -4108:
      return LXW_ALIGN_CENTER;
    case -4152:
      return LXW_ALIGN_RIGHT;
    case 5:
      return LXW_ALIGN_FILL;
    case -4130:
      return LXW_ALIGN_JUSTIFY;
    case 7:
      return LXW_ALIGN_CENTER_ACROSS;
    case -4117:
      return LXW_ALIGN_DISTRIBUTED;
    default:
      return LXW_ALIGN_NONE;
  }
}

uint8_t VerticalAlign(int value) {
  switch (value) {
    case -4160:
      return LXW_ALIGN_VERTICAL_TOP;
    case -4108:
      return LXW_ALIGN_VERTICAL_CENTER;
    case -4130:
      return LXW_ALIGN_VERTICAL_JUSTIFY;
    case -4117:
      return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    default:
      return LXW_ALIGN_NONE;  // bottom, the file's default
  }
}

// The library reads 0 as "no colour": black is asked for by its own name.
lxw_color_t FileColor(COLORREF color) {
  unsigned int rgb = ToFileColor(color);
  return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

// The library's calls for each edge of a cell.
struct EdgeSetters {
  CellFormat::Edge edge;
  void (*setStyle)(lxw_format*, uint8_t);
  void (*setColor)(lxw_format*, lxw_color_t);
};

const EdgeSetters kEdges[] = {
    {CellFormat::Left, format_set_left, format_set_left_color},
    {CellFormat::Top, format_set_top, format_set_top_color},
    {CellFormat::Bottom, format_set_bottom, format_set_bottom_color},
    {CellFormat::Right, format_set_right, format_set_right_color},
};

std::string Utf8(const std::wstring& text) { return CString(text).ToUtf8(); }

// One file format per distinct cell format.
class FormatCache {
 public:
  explicit FormatCache(lxw_workbook* book) : m_book(book) {}

  lxw_format* Get(const CellFormat& f) {
    if (f.IsDefault()) return nullptr;
    for (const auto& entry : m_formats)
      if (entry.first == f) return entry.second;
    lxw_format* format = workbook_add_format(m_book);
    if (f.numberFormat != L"General") format_set_num_format(format, Utf8(f.numberFormat).c_str());
    if (uint8_t h = HorizontalAlign(f.horizontalAlignment)) format_set_align(format, h);
    if (uint8_t v = VerticalAlign(f.verticalAlignment)) format_set_align(format, v);
    if (f.orientation == -4166)
      format_set_rotation(format, 270);  // stacked, top to bottom
    else if (f.orientation == -4171)
      format_set_rotation(format, 90);
    else if (f.orientation == -4170)
      format_set_rotation(format, -90);
    else if (f.orientation >= -90 && f.orientation <= 90 && f.orientation != 0)
      format_set_rotation(format, int16_t(f.orientation));
    if (f.fontName) format_set_font_name(format, Utf8(*f.fontName).c_str());
    if (f.fontSize) format_set_font_size(format, *f.fontSize);
    if (f.fontColor) format_set_font_color(format, FileColor(*f.fontColor));
    if (f.interiorColor) {
      format_set_pattern(format, LXW_PATTERN_SOLID);
      format_set_bg_color(format, FileColor(*f.interiorColor));
    }
    for (const EdgeSetters& edge : kEdges) {
      const CellBorder& line = f.borders[edge.edge];
      if (uint8_t style = BorderStyle(line.lineStyle)) {
        edge.setStyle(format, style);
        edge.setColor(format, FileColor(line.color));
      }
    }
    m_formats.emplace_back(f, format);
    return format;
  }

 private:
  lxw_workbook* m_book;
  std::vector<std::pair<CellFormat, lxw_format*>> m_formats;
};

lxw_error WriteCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const Cell& cell, lxw_format* format) {
  switch (cell.kind) {
    case Cell::Text:
      // Texts stay texts: nothing written by the suite becomes a formula.
      return worksheet_write_string(ws, r, c, Utf8(cell.text).c_str(), format);
    case Cell::Number:
      // The file holds finite numbers only: one that is not (a division by
      // zero upstream) shows as the program's error text rather than making
      // the whole file unreadable.
      if (!std::isfinite(cell.number)) return worksheet_write_string(ws, r, c, "#NUM!", format);
      return worksheet_write_number(ws, r, c, cell.number, format);
    default:
      return format ? worksheet_write_blank(ws, r, c, format) : LXW_NO_ERROR;
  }
}
}  // namespace

unsigned int ToFileColor(COLORREF color) { return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF); }

bool Write(const WorkbookModel& book, const std::string& nativePath, std::string& error) {
  lxw_workbook* wb = workbook_new(nativePath.c_str());
  if (!wb) {
    error = "cannot create " + nativePath;
    return false;
  }
  FormatCache formats(wb);
  lxw_error status = LXW_NO_ERROR;
  int index = 0;
  for (const auto& sheet : book.Sheets()) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, Utf8(sheet->Name()).c_str());
    if (!ws) {
      error = "bad sheet name";
      status = LXW_ERROR_SHEETNAME_ALREADY_USED;
      break;
    }
    for (const auto& entry : sheet->ColumnWidths())
      worksheet_set_column(ws, lxw_col_t(entry.first - 1), lxw_col_t(entry.first - 1), entry.second, nullptr);
    for (const auto& entry : sheet->RowHeights())
      worksheet_set_row(ws, lxw_row_t(entry.first - 1), entry.second, nullptr);
    for (const CellRect& m : sheet->Merges()) {
      const Cell* first = sheet->Find(m.row1, m.col1);
      lxw_format* format = first ? formats.Get(first->format) : nullptr;
      lxw_error e = worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                                          lxw_col_t(m.col2 - 1), "", format);
      if (e != LXW_NO_ERROR) status = e;
    }
    for (const auto& entry : sheet->Cells()) {
      const Cell& cell = entry.second;
      lxw_error e = WriteCell(ws, lxw_row_t(entry.first.first - 1), lxw_col_t(entry.first.second - 1), cell,
                              formats.Get(cell.format));
      if (e != LXW_NO_ERROR) status = e;
    }
    worksheet_set_paper(ws, uint8_t(sheet->PaperSize()));
    if (sheet->Orientation() == 2) worksheet_set_landscape(ws);
    if (index == book.ActiveSheet()) worksheet_activate(ws);
    ++index;
  }
  lxw_error closed = workbook_close(wb);
  if (status == LXW_NO_ERROR) status = closed;
  if (status != LXW_NO_ERROR) {
    if (error.empty()) error = lxw_strerror(status);
    return false;
  }
  return true;
}
}  // namespace office::XlsxWriter
