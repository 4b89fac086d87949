/*
 * Writes a WorkbookModel as an xlsx file with libxlsxwriter. Write creates the library's workbook
 * at the native path and adds one worksheet per sheet, in model order. Each worksheet gets its
 * column widths, row heights, merges, cells, paper and orientation, and the file itself is written
 * when the workbook is closed. Cell formats become library formats once each through FormatCache,
 * using the alignment, border and orientation codes that XlsxReader produces, and ErrorText turns
 * a failure into a readable message.
 */
#include <office/XlsxWriter.h>

#include <cerrno>
#include <cmath>
#include <map>

#include <office/OfficeFiles.h>
#include <win/String.h>
#include <xlsxwriter.h>

namespace office::XlsxWriter {
namespace {
// The inverse of XlsxReader's LineStyle. The no-border code and any unknown code give
// LXW_BORDER_NONE, which is 0 and so skips the edge in FormatCache::Get.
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

// LXW_ALIGN_NONE is 0, which FormatCache::Get takes as nothing to set.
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
  // Example: black, COLORREF 0, would otherwise be read as no colour at all.
  unsigned int rgb = ToFileColor(color);
  return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

// The library's calls for each edge of a cell.
struct EdgeSetters {
  // Index into CellFormat::borders.
  CellFormat::Edge edge;
  void (*setStyle)(lxw_format*, uint8_t);
  void (*setColor)(lxw_format*, lxw_color_t);
};

// Lets FormatCache::Get set all four edges in one loop.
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

  // A default format gives nullptr, so the cell takes the library's default. Otherwise an equal
  // format already made is reused, and a new one is added to the library's workbook, which keeps
  // it until workbook_close.
  lxw_format* Get(const CellFormat& f) {
    if (f.IsDefault()) return nullptr;
    for (const auto& entry : m_formats)
      if (entry.first == f) return entry.second;
    lxw_format* format = workbook_add_format(m_book);
    if (f.numberFormat != L"General") format_set_num_format(format, Utf8(f.numberFormat).c_str());
    // format_set_align takes both horizontal and vertical values, so the two calls set separate
    // properties.
    if (uint8_t h = HorizontalAlign(f.horizontalAlignment)) format_set_align(format, h);
    if (uint8_t v = VerticalAlign(f.verticalAlignment)) format_set_align(format, v);
    // The stacked code read from rotation 255 is written back as 270, and the other two listed
    // codes map to 90 and -90. Angles from -90 to 90 pass through unchanged, while 0 and any other
    // code write no rotation.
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
    // An edge's colour is set only together with a visible style, and FileColor keeps a black line
    // black.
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
  // Searched linearly, so the cost of Get grows with the number of distinct formats in the
  // workbook.
  std::vector<std::pair<CellFormat, lxw_format*>> m_formats;
};

// The library's error in the spreadsheet program's words; a file that could not be made or read
// adds the system's cause (errno of the failed call on the file).
std::string ErrorText(lxw_error status, int systemError, const std::string& nativePath) {
  CString text;
  switch (status) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      text = L"内存不足。";
      break;
    case LXW_ERROR_CREATING_XLSX_FILE:
      text = L"无法创建文件。";
      break;
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
      text = L"无法创建或读取临时文件。";
      break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      text = L"写入文件的压缩内容时出错。";
      break;
    case LXW_ERROR_FEATURE_NOT_SUPPORTED:
      text = L"不支持该功能。";
      break;
    case LXW_ERROR_NULL_PARAMETER_IGNORED:
    case LXW_ERROR_PARAMETER_VALIDATION:
      text = L"参数错误。";
      break;
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
      text = L"工作表名称不能超过 31 个字符。";
      break;
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
      text = L"工作表名称不能含有字符 : \\ / ? * [ ]。";
      break;
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
      text = L"工作表名称不能以单引号开始或结束。";
      break;
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
      text = L"工作表名称已被占用。";
      break;
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
      text = L"文本超过 32 个字符。";
      break;
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
      text = L"文本超过 128 个字符。";
      break;
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
      text = L"文本超过 255 个字符。";
      break;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
      text = L"单元格中的文本超过 32767 个字符。";
      break;
    case LXW_ERROR_SHARED_STRING_INDEX_NOT_FOUND:
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
      text = L"单元格位置超出工作表的范围。";
      break;
    case LXW_ERROR_WORKSHEET_MAX_URL_LENGTH_EXCEEDED:
      text = L"超链接过长。";
      break;
    case LXW_ERROR_WORKSHEET_MAX_NUMBER_URLS_EXCEEDED:
      text = L"工作表中的超链接过多。";
      break;
    case LXW_ERROR_IMAGE_DIMENSIONS:
      text = L"图片的尺寸无效。";
      break;
    default:
      text.Format(L"写入文件时出错（错误 %d）。", int(status));
      break;
  }
  // The system's cause is appended only for errors that come from making or reading a file, and
  // only when errno was set.
  std::string out = text.ToUtf8();
  const bool fileError = status == LXW_ERROR_CREATING_XLSX_FILE || status == LXW_ERROR_CREATING_TMPFILE ||
                         status == LXW_ERROR_READING_TMPFILE;
  if (fileError && systemError != 0) out += OfficeFiles::SystemErrorText(systemError, nativePath);
  return out;
}

// Returns the library's status for the one cell. Empty cells, and cells of any other kind, are
// written only as formatted blanks; otherwise they are skipped.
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

// Swaps the red and blue bytes: COLORREF 0x332211 gives the file's 0x112233. This is the inverse
// of XlsxReader's FromFileColor, less its alpha.
unsigned int ToFileColor(COLORREF color) { return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF); }

bool Write(const WorkbookModel& book, const std::string& nativePath, std::string& error) {
  // A workbook that cannot be created is reported as an out-of-memory error with no system cause.
  lxw_workbook* wb = workbook_new(nativePath.c_str());
  if (!wb) {
    error = ErrorText(LXW_ERROR_MEMORY_MALLOC_FAILED, 0, nativePath);
    return false;
  }
  FormatCache formats(wb);
  lxw_error status = LXW_NO_ERROR;
  int index = 0;
  for (const auto& sheet : book.Sheets()) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, Utf8(sheet->Name()).c_str());
    if (!ws) {
      // The library's reason for the name.
      status = workbook_validate_sheet_name(wb, Utf8(sheet->Name()).c_str());
      if (status == LXW_NO_ERROR) status = LXW_ERROR_SHEETNAME_ALREADY_USED;
      break;
    }
    for (const auto& entry : sheet->ColumnWidths())
      worksheet_set_column(ws, lxw_col_t(entry.first - 1), lxw_col_t(entry.first - 1), entry.second, nullptr);
    for (const auto& entry : sheet->RowHeights())
      worksheet_set_row(ws, lxw_row_t(entry.first - 1), entry.second, nullptr);
    // Merges are written before cells and take the format of their top-left cell, so the merged
    // area is formatted even where its other cells are not.
    for (const CellRect& m : sheet->Merges()) {
      const Cell* first = sheet->Find(m.row1, m.col1);
      lxw_format* format = first ? formats.Get(first->format) : nullptr;
      lxw_error e = worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                                          lxw_col_t(m.col2 - 1), "", format);
      // Errors do not stop the writing; the last one seen is kept.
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
  // errno is cleared so that the value read after workbook_close belongs to that call.
  errno = 0;
  lxw_error closed = workbook_close(wb);
  const int systemError = errno;
  // The close always runs, freeing the library's workbook, but its status counts only when nothing
  // failed earlier.
  if (status == LXW_NO_ERROR) status = closed;
  if (status != LXW_NO_ERROR) {
    // The system cause is passed only when the reported status is the close's own, and a message
    // already in error is kept.
    if (error.empty()) error = ErrorText(status, closed == status ? systemError : 0, nativePath);
    return false;
  }
  return true;
}
}  // namespace office::XlsxWriter
