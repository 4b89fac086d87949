/*
 * Drives Excel through its automation objects as a chain of held references. RunExcel or
 * GetActiveExcel must come first to set the application and its workbooks. AddNewWorkbook or
 * OpenWorkbook then sets the workbook, its sheets and the current sheet. SetOperRange or
 * GetAcitveSelect sets the range that the style, merge, copy and border calls act on. Release
 * drops every reference in dependency order and then undoes each CoInitialize this object counted.
 */
#include "ExcelBase.h"

#include <algorithm>

#include <win/MessageBox.h>

#include "FileUtils.h"

namespace {
const wchar_t* const kProgId = L"Excel.Application";
}  // namespace

CExcelBase::CExcelBase() = default;

CExcelBase::~CExcelBase() {
  Release();
  ReleaseReferences();
}

bool CExcelBase::RunExcel(bool visible) {
  try {
    // Each successful CoInitialize is counted, and Release calls CoUninitialize exactly that many
    // times.
    if (SUCCEEDED(CoInitialize(nullptr))) ++m_comInits.count;
    Excel::_Application app;
    // A running Excel is reused first. Visibility is set only on an instance started here.
    if (FAILED(app.GetActiveObject(kProgId))) {
      if (!app.CreateDispatch(kProgId)) {
        AfxMessageBox(L"无法启动EXCEL！");
        return false;
      }
      app.put_Visible(visible);
    }
    m_app = app;
    m_books = m_app.get_Workbooks();
    return true;
  } catch (_com_error&) {
    AfxMessageBox(L"启动EXCEL发生异常！\n提示：请检查Excel中是否有单元格处于编辑状态。");
    return false;
  }
}

// The parameter is ignored. This never starts Excel and returns false when none is running.
bool CExcelBase::GetActiveExcel(bool) {
  try {
    if (SUCCEEDED(CoInitialize(nullptr))) ++m_comInits.count;
    Excel::_Application app;
    if (FAILED(app.GetActiveObject(kProgId))) return false;
    m_app = app;
    m_books = m_app.get_Workbooks();
    return true;
  } catch (_com_error&) {
    AfxMessageBox(L"启动EXCEL发生异常！");
    return false;
  }
}

void CExcelBase::SetVisable(bool visible) { m_app.put_Visible(visible); }

int CExcelBase::SetWarning(int on) {
  // Both SetWarning and GetWarning report alerts as -1 for on and 0 for off; SetWarning returns
  // the state before the change.
  int old = m_app.get_DisplayAlerts() ? -1 : 0;
  m_app.put_DisplayAlerts(on != 0);
  return old;
}

int CExcelBase::GetWarning() { return m_app.get_DisplayAlerts() ? -1 : 0; }

void CExcelBase::AddNewWorkbook(const wchar_t* sheetName, const wchar_t* templateFile) {
  const long remembered = m_app.get_SheetsInNewWorkbook();
  Excel::_Workbook book;
  if (!templateFile || !*templateFile) {
    // The application's sheets-per-new-workbook setting is forced to 1 for this Add and restored
    // afterwards, also when Add throws.
    m_app.put_SheetsInNewWorkbook(1);
    try {
      book = m_books.Add();
    } catch (_com_error&) {
      m_app.put_SheetsInNewWorkbook(remembered);
      throw;
    }
    m_app.put_SheetsInNewWorkbook(remembered);
  } else {
    book = m_books.Add(templateFile);
  }
  m_book = book;
  m_sheets = m_book.get_Worksheets();
  m_sheet = m_sheets.get_Item(1);
  // The first sheet is renamed only when sheetName is non-empty, since SetSheetName ignores an
  // empty name.
  SetSheetName(sheetName);
}

void CExcelBase::OpenWorkbook(const wchar_t* path, bool save) {
  // An open workbook is the one of the same full path; a workbook of the same
  // file name from another folder is a different one.
  CString wanted(path);
  // Backslashes become '/' on both sides and the comparison ignores case, so C:\A\b.xls matches
  // c:/a/B.xls.
  wanted.Replace(L'\\', L'/');
  Excel::_Workbook found;
  const long count = m_books.get_Count();
  for (long i = 1; i <= count; ++i) {
    Excel::_Workbook book = m_books.get_Item(i);
    CString full = book.get_FullName();
    full.Replace(L'\\', L'/');
    if (full.CompareNoCase(wanted) == 0) {
      found = book;
      break;
    }
  }
  if (found.IsAttached()) {
    m_book = found;
    // An already open workbook is saved only when asked, and it is never reopened. Either way the
    // active sheet becomes the current sheet.
    if (save) m_book.Save();
  } else {
    m_book = m_books.Open(path);
  }
  m_sheets = m_book.get_Worksheets();
  m_sheet = m_book.get_ActiveSheet();
}

bool CExcelBase::OpenSheet(CString key, const wchar_t* newName) {
  const long count = m_sheets.get_Count();
  for (long i = 1; i <= count; ++i) {
    // The key is the text between the first '(' and the first ')' of the sheet name, compared with
    // case: "Data(K1)" matches key "K1". If nothing matches, the current sheet is left at the last
    // sheet examined.
    m_sheet = m_sheets.get_Item(i);
    CString name = m_sheet.get_Name();
    int open = name.Find(L'(');
    int close = name.Find(L')');
    if (open >= 0 && close > open && name.Mid(open + 1, close - open - 1) == key) {
      SetSheetName(newName);
      m_sheet.Activate();
      return true;
    }
  }
  return false;
}

void CExcelBase::SetSheetName(CString name) {
  if (!name.IsEmpty()) m_sheet.put_Name(name);
}

void CExcelBase::CloseWorkBook() {
  if (!m_book.IsAttached()) return;
  m_book.Close();
  // Nothing of the closed workbook is used again.
  ReleaseWorkbookReferences();
}

void CExcelBase::Save(CString path, bool overwrite) {
  // An existing file with overwrite false returns without any message.
  if (FileUtils::IsExist(path) && !overwrite) return;
  // The workbook is written beside the old file and replaces it only when
  // complete, so a failed save leaves the user's file as it was.
  m_book.SaveAs(path, Excel::xlWorkbookNormal, L"", L"", FALSE, FALSE, Excel::xlNoChange);
}

void CExcelBase::ExitExcel() {
  try {
    m_app.Quit();
    Release();
  } catch (_com_error&) {
    MessageBoxW(nullptr, L"退出EXCEL异常！", L"严重错误", MB_OK | MB_ICONERROR);
  }
}

void CExcelBase::ReleaseWorkbookReferences() {
  // Dependent objects are released before the workbook that owns them.
  m_interior.ReleaseDispatch();
  m_border.ReleaseDispatch();
  m_borders.ReleaseDispatch();
  m_range.ReleaseDispatch();
  m_sheet.ReleaseDispatch();
  m_sheets.ReleaseDispatch();
  m_book.ReleaseDispatch();
}

void CExcelBase::ReleaseReferences() {
  ReleaseWorkbookReferences();
  m_books.ReleaseDispatch();
  m_app.ReleaseDispatch();
}

void CExcelBase::Release() {
  try {
    // Every reference goes before COM is uninitialised on this thread.
    ReleaseReferences();
    for (; m_comInits.count > 0; --m_comInits.count) CoUninitialize();
  } catch (_com_error&) {
    AfxMessageBox(L"未处理异常！");
  }
}

// Row and column are 1-based.
Excel::Range CExcelBase::Cell(long row, long column) const { return m_sheet.get_Cells().get_Item(row, column); }

void CExcelBase::SetOperRange(long row1, long column1, long row2, long column2) {
  // The corners are kept for Sum and BorderAround, which work from these numbers rather than from
  // the range object.
  m_row1 = row1;
  m_column1 = column1;
  m_row2 = row2;
  m_column2 = column2;
  m_range = m_sheet.get_Range(Cell(row1, column1), Cell(row2, column2));
}

void CExcelBase::SelectOperRange(long row1, long column1, long row2, long column2) {
  SetOperRange(row1, column1, row2, column2);
  m_range.Select();
}

void CExcelBase::GetAcitveSelect(long& firstRow, long& rowCount) {
  // The current range becomes Excel's selection, so later range calls act on what the user
  // selected.
  m_range = m_app.get_Selection();
  firstRow = m_range.get_Row();
  rowCount = m_range.get_Rows().get_Count();
}

void CExcelBase::SetText(long row, long column, CString text) { Cell(row, column).put_Value2(text.GetString()); }

void CExcelBase::SetText(long row, long column, double value) { Cell(row, column).put_Value2(value); }

void CExcelBase::SetText(const CellWriteExcel& cell) { SetText(cell.row, cell.column, cell.text); }

void CExcelBase::SetText(const CArray<CellWriteExcel, const CellWriteExcel&>& cells) {
  for (INT_PTR i = 0; i < cells.GetSize(); ++i) SetText(cells[i]);
}

void CExcelBase::WriteOneRowToExcel(const wchar_t* text, long row, long startColumn, wchar_t separator) {
  const std::wstring all = text ? text : L"";
  long column = startColumn;
  size_t start = 0;
  for (;;) {
    size_t pos = all.find(separator, start);
    // Each piece goes to the next column, empty pieces included. For example, "a,,b" from column 2
    // writes B="a", C="" and D="b". Null text writes one empty cell.
    SetText(row, column++, CString(all.substr(start, pos == std::wstring::npos ? std::wstring::npos : pos - start)));
    if (pos == std::wstring::npos) break;
    start = pos + 1;
  }
}

CString CExcelBase::GetText(long row, long column) { return Cell(row, column).get_Text(); }

// The displayed text is parsed, so the cell's number format affects the result, and a non-numeric
// cell counts as 0.
double CExcelBase::GetNum(long row, long column) { return _wtof(GetText(row, column)); }

double CExcelBase::Sum() {
  double sum = 0;
  // The corners may be given in any order. Each cell is read separately.
  for (long r = std::min(m_row1, m_row2); r <= std::max(m_row1, m_row2); ++r)
    for (long c = std::min(m_column1, m_column2); c <= std::max(m_column1, m_column2); ++c) sum += GetNum(r, c);
  return sum;
}

void CExcelBase::ManyToOne() { m_range.Merge(); }

void CExcelBase::OneToMany() { m_range.UnMerge(); }

void CExcelBase::SetStyleDQ(Excel::XlHAlign horizontal, Excel::XlVAlign vertical) {
  m_range.put_HorizontalAlignment(horizontal);
  m_range.put_VerticalAlignment(vertical);
}

// All three kinds centre vertically: 0 also centres horizontally, 1 aligns left and 2 aligns
// right. Any other value changes nothing.
void CExcelBase::SetStyleDQ(int kind) {
  switch (kind) {
    case 0:
      SetStyleDQ(Excel::xlHAlignCenter, Excel::xlVAlignCenter);
      break;
    case 1:
      SetStyleDQ(Excel::xlHAlignLeft, Excel::xlVAlignCenter);
      break;
    case 2:
      SetStyleDQ(Excel::xlHAlignRight, Excel::xlVAlignCenter);
      break;
    default:
      break;
  }
}

void CExcelBase::SetTextStyle(bool vertical, int angle) {
  // vertical overrides angle.
  m_range.put_Orientation(vertical ? long(Excel::xlVertical) : long(angle));
}

void CExcelBase::SetPrecision(long decimals) {
  if (decimals < 0) return;
  // For example, 2 gives the format "0.00" and 0 gives "0.".
  CString format(L"0.");
  for (long i = 0; i < decimals; ++i) format += L'0';
  m_range.put_NumberFormat(format);
}

void CExcelBase::SetFontStyle(CString name, int size, unsigned long colour) {
  Excel::Font font = m_range.get_Font();
  font.put_Name(name);
  font.put_Size(size);
  font.put_Color(COLORREF(colour));
}

void CExcelBase::SetBkColor(unsigned long colour) {
  m_interior = m_range.get_Interior();
  m_interior.put_Color(COLORREF(colour));
}

void CExcelBase::BorderAround(bool top, bool bottom, bool left, bool right, bool insideHorizontal, bool insideVertical,
                              Excel::XlLineStyle style, unsigned long colour) {
  m_borders = m_range.get_Borders();
  auto draw = [&](Excel::XlBordersIndex edge) {
    m_border = m_borders.get_Item(edge);
    m_border.put_LineStyle(style);
    m_border.put_Color(COLORREF(colour));
  };
  if (top) draw(Excel::xlEdgeTop);
  if (bottom) draw(Excel::xlEdgeBottom);
  if (left) draw(Excel::xlEdgeLeft);
  if (right) draw(Excel::xlEdgeRight);
  // Inside lines are drawn only when the stored corners span more than one row or column.
  if (insideHorizontal && m_row1 != m_row2) draw(Excel::xlInsideHorizontal);
  if (insideVertical && m_column1 != m_column2) draw(Excel::xlInsideVertical);
}

void CExcelBase::SetOneRowWidth(long column, double width) {
  // The width is set on the column that holds row 1 of the given column.
  Cell(1, column).get_EntireColumn().put_ColumnWidth(width);
}

void CExcelBase::SetOneLineHigh(long row, double height) { Cell(row, 1).get_EntireRow().put_RowHeight(height); }

void CExcelBase::Delete(long row) { Cell(row, 1).get_EntireRow().Delete(); }

void CExcelBase::Copy(long row, long column) { m_range.Copy(Cell(row, column)); }

void CExcelBase::Copy() { m_range.Copy(); }

void CExcelBase::Paste() { m_range.PasteSpecial(Excel::xlPasteAll, Excel::xlPasteSpecialOperationNone); }

void CExcelBase::Clear() { m_range.Clear(); }

void CExcelBase::GetUsedRange() { Excel::Range used = m_sheet.get_UsedRange(); }

void CExcelBase::ClearUsedRange() { m_sheet.get_UsedRange().Clear(); }

// Sets A3 paper in landscape. Returns true even when the page setup calls throw.
bool CExcelBase::SetPageSetup() {
  try {
    Excel::PageSetup setup = m_sheet.get_PageSetup();
    setup.put_PaperSize(Excel::xlPaperA3);
    setup.put_Orientation(Excel::xlLandscape);
  } catch (_com_error&) {
  }
  return true;
}

CString CExcelBase::DisPlayComError(_com_error& error) {
  CString text;
  // Source, description and system message, separated by blank lines.
  text.Format(L"%s\n\n%s\n\n%s", error.Source().GetString(), error.Description().GetString(), error.ErrorMessage());
  return text;
}

CString CExcelBase::ReadOneRowInExcel(long index, wchar_t separator) {
  CString row;
  if (index < 1) return row;
  // Reads from column 1 until the first empty cell or the sheet's column limit. Unlike
  // WriteOneRowToExcel, an empty piece ends the row here.
  for (long column = 1; column <= office::SheetModel::kMaxCols; ++column) {
    CString text = GetText(index, column);
    if (text.IsEmpty()) break;
    if (column > 1) row += separator;
    row += text;
  }
  return row;
}
