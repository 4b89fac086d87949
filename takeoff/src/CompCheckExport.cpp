#include "CompCheckExport.h"

#include <algorithm>
#include <cwchar>

#include "CatalogUtils.h"
#include "CompInfoData.h"
#include "ExcelBase.h"
#include "FileUtils.h"
#include "StringUtils.h"
#include "TakeoffFormula.h"
#include "cad/AcEd.h"

#include <win/Clock.h>
#include <win/MessageBox.h>

namespace {

const wchar_t kCaption[] = L"警告";
const COLORREF kHeaderColour = RGB(192, 192, 192);
const long kColumns = 5;
// The widest a column can be, and the formula column's usual width.
const double kMaxColumnWidth = 255;
const double kFormulaColumnWidth = 60;

// The spreadsheet connection with a look at whether the program answered.
class CCheckExcel : public CExcelBase {
 public:
  bool HasApplication() const { return m_app.IsAttached(); }
};

void Warn(HWND hOwner, const CString& text) { MessageBoxW(hOwner, text, kCaption, MB_OK | MB_ICONERROR); }

// The width of a text in the sheet's character units: ideographs and full-width forms take two.
double DisplayWidth(const CString& text) {
  double width = 0;
  for (int i = 0; i < text.GetLength(); ++i) width += text[i] >= 0x2E80 ? 2 : 1;
  return width;
}

// One sheet row: a line's row, or a continuation row of its formula (the other cells empty and,
// with the line's first row, merged).
struct SheetRow {
  const CCompCheckExport::Row* line;
  CString formula;
  bool continuation;
};

void WriteSheet(CCheckExcel& excel, const std::vector<CCompCheckExport::Row>& rows) {
  std::vector<SheetRow> sheetRows;
  for (const CCompCheckExport::Row& row : rows) {
    const std::vector<CString> pieces = TakeoffFormula::SplitAtTerms(row.formula, CCompCheckExport::kMaxCellChars);
    for (size_t i = 0; i < pieces.size(); ++i) sheetRows.push_back({&row, pieces[i], i > 0});
    if (pieces.size() > 1)
      acutPrintf(L"\n构件“%s”的计算式有 %d 个字符，超过单元格能容纳的 %d 个字符，已接续写在 %d 行中。",
                 row.compName.GetString(), row.formula.GetLength(), int(CCompCheckExport::kMaxCellChars),
                 int(pieces.size()));
  }

  const long nLast = static_cast<long>(sheetRows.size()) + 1;
  excel.SetOperRange(1, 1, nLast, kColumns);
  excel.ClearUsedRange();
  excel.SetStyleDQ(Excel::xlHAlignCenter, Excel::xlVAlignCenter);
  excel.BorderAround(true, true, true, true, true, true, Excel::xlContinuous, 0);
  excel.SetOperRange(1, 1, 1, kColumns);
  excel.SetBkColor(kHeaderColour);
  excel.SetOperRange(1, 1, nLast, 1);
  excel.SetBkColor(kHeaderColour);
  if (nLast >= 2) {
    excel.SetOperRange(2, kColumns, nLast, kColumns);
    excel.SetStyleDQ(Excel::xlHAlignLeft, Excel::xlVAlignCenter);
  }

  const wchar_t* headings[kColumns] = {L"构件类型", L"构件名称", L"工程量", L"单位", L"计算式"};
  double widths[kColumns] = {};
  for (long c = 0; c < kColumns; ++c) {
    excel.SetText(1, c + 1, CString(headings[c]));
    widths[c] = DisplayWidth(headings[c]);
  }
  long nRow = 2;
  for (const SheetRow& sheetRow : sheetRows) {
    const CCompCheckExport::Row& row = *sheetRow.line;
    // The type name stands on continuation rows too, so that the type's cells merge over them.
    excel.SetText(nRow, 1, row.typeName);
    if (!sheetRow.continuation) {
      excel.SetText(nRow, 2, row.compName);
      excel.SetText(nRow, 3, row.value);
      excel.SetText(nRow, 4, row.unitName);
    }
    excel.SetText(nRow, 5, sheetRow.formula);
    const CString texts[kColumns] = {row.typeName, row.compName, row.quantity, row.unitName, sheetRow.formula};
    for (long c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], DisplayWidth(texts[c]));
    ++nRow;
  }

  // Columns as wide as their longest text (with a margin), within what a column can be; the
  // formula column keeps at least its usual width.
  for (long c = 0; c < kColumns; ++c) {
    double width = std::min(widths[c] + 2, kMaxColumnWidth);
    if (c == kColumns - 1) width = std::max(width, kFormulaColumnWidth);
    excel.SetOneRowWidth(c + 1, width);
  }

  // A line continued over several rows keeps its name, quantity and unit in one cell each.
  for (size_t first = 0; first < sheetRows.size();) {
    size_t end = first + 1;
    while (end < sheetRows.size() && sheetRows[end].continuation) ++end;
    if (end - first > 1)
      for (long c = 2; c <= 4; ++c) {
        excel.SetOperRange(static_cast<long>(first) + 2, c, static_cast<long>(end) + 1, c);
        excel.ManyToOne();
      }
    first = end;
  }

  // Runs of equal type names become one cell.
  if (sheetRows.size() > 1) {
    size_t first = 0;
    for (size_t i = 1; i <= sheetRows.size(); ++i) {
      if (i < sheetRows.size() && sheetRows[i].line->typeName == sheetRows[first].line->typeName) continue;
      if (i - first > 1) {
        excel.SetOperRange(static_cast<long>(first) + 2, 1, static_cast<long>(i) + 1, 1);
        excel.ManyToOne();
      }
      first = i;
    }
  }
}

}  // namespace

std::vector<CCompCheckExport::Row> CCompCheckExport::RowsOf(const std::vector<CCompCheckLine>& lines) {
  std::vector<Row> rows;
  const int nPrec = static_cast<int>(CCompInfoData::GetSingleton().GetPrec());
  for (const CCompCheckLine& line : lines) {
    if (!line.exported || !line.HasExportedItem()) continue;
    Row row;
    row.typeName = line.typeName;
    row.compName = line.compName;
    TCHAR buffer[260] = L"";
    StringUtils::Double2String(line.total, nPrec, buffer);
    row.quantity = buffer;
    row.value = std::wcstod(buffer, nullptr);
    row.unitName = line.unitName;
    row.formula = line.formula;
    rows.push_back(row);
  }
  return rows;
}

CString CCompCheckExport::DatedPath(const CString& folder, const SYSTEMTIME& time) {
  CString stem;
  stem.Format(L"%s工程量数据_%04d%02d%02d_%02d%02d%02d", folder.GetString(), time.wYear, time.wMonth, time.wDay,
              time.wHour, time.wMinute, time.wSecond);
  CString path = stem + L".xlsx";
  for (int n = 2; FileUtils::IsExist(path); ++n) path.Format(L"%s_%d.xlsx", stem.GetString(), n);
  return path;
}

CCompCheckExport::Result CCompCheckExport::Export(const std::vector<Row>& rows, CString& path, HWND hOwner) {
  path.Empty();
  if (rows.empty()) {
    Warn(hOwner, L"没有可以导出的数据！");
    return kNothingToExport;
  }
  CCheckExcel excel;
  if (!excel.RunExcel(false)) {
    Warn(hOwner, L"启动 Excel 失败！");
    excel.Release();
    return kNoSpreadsheet;
  }
  if (!excel.HasApplication()) {
    Warn(hOwner, L"无法获取 Excel 应用程序对象！");
    excel.Release();
    return kNoSpreadsheet;
  }
  bool bAlertsOff = false;
  try {
    excel.SetWarning(0);
    bAlertsOff = true;
    excel.AddNewWorkbook(L"Book1", nullptr);
    excel.SetSheetName(L"工程量数据");
    excel.SetVisable(false);
    WriteSheet(excel, rows);
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    const CString target = DatedPath(CatalogUtils::GetTempDir(), now);
    excel.Save(target, false);
    excel.SetWarning(1);
    bAlertsOff = false;
    excel.SetVisable(true);
    excel.Release();
    path = target;
  } catch (_com_error& error) {
    CString reason = error.Description();
    if (reason.IsEmpty()) reason = error.ErrorMessage();
    // Nothing half-written stays behind in the spreadsheet program, and its alerts come back.
    try {
      excel.CloseWorkBook();
    } catch (_com_error&) {
    }
    if (bAlertsOff) {
      try {
        excel.SetWarning(1);
      } catch (_com_error&) {
      }
    }
    excel.Release();
    CString text = L"导出Excel失败！";
    if (!reason.IsEmpty()) text += L"\n" + reason;
    Warn(hOwner, text);
    return kFailed;
  }
  acutPrintf(L"\n工程量数据已导出到: %s", path.GetString());
  return kExported;
}
