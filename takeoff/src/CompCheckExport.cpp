#include "CompCheckExport.h"

#include <cwchar>

#include "CatalogUtils.h"
#include "CompInfoData.h"
#include "ExcelBase.h"
#include "FileUtils.h"
#include "StringUtils.h"
#include "cad/AcEd.h"

#include <win/Clock.h>
#include <win/MessageBox.h>

namespace {

const wchar_t kCaption[] = L"警告";
const COLORREF kHeaderColour = RGB(192, 192, 192);
const long kColumns = 5;

// The spreadsheet connection with a look at whether the program answered.
class CCheckExcel : public CExcelBase {
 public:
  bool HasApplication() const { return m_app.IsAttached(); }
};

void Warn(HWND hOwner, const CString& text) { MessageBoxW(hOwner, text, kCaption, MB_OK | MB_ICONERROR); }

void WriteSheet(CCheckExcel& excel, const std::vector<CCompCheckExport::Row>& rows) {
  const long nLast = static_cast<long>(rows.size()) + 1;
  excel.SetOperRange(1, 1, nLast, kColumns);
  excel.ClearUsedRange();
  excel.SetStyleDQ(Excel::xlHAlignCenter, Excel::xlVAlignCenter);
  excel.BorderAround(true, true, true, true, true, true, Excel::xlContinuous, 0);
  excel.SetOperRange(1, 1, 1, kColumns);
  excel.SetBkColor(kHeaderColour);
  excel.SetOperRange(1, 1, nLast, 1);
  excel.SetBkColor(kHeaderColour);
  excel.SetOneRowWidth(kColumns, 60);
  if (nLast >= 2) {
    excel.SetOperRange(2, kColumns, nLast, kColumns);
    excel.SetStyleDQ(Excel::xlHAlignLeft, Excel::xlVAlignCenter);
  }

  const wchar_t* headings[kColumns] = {L"构件类型", L"构件名称", L"工程量", L"单位", L"计算式"};
  for (long c = 0; c < kColumns; ++c) excel.SetText(1, c + 1, CString(headings[c]));
  long nRow = 2;
  for (const CCompCheckExport::Row& row : rows) {
    excel.SetText(nRow, 1, row.typeName);
    excel.SetText(nRow, 2, row.compName);
    excel.SetText(nRow, 3, row.value);
    excel.SetText(nRow, 4, row.unitName);
    excel.SetText(nRow, 5, row.formula);
    ++nRow;
  }

  // Runs of equal type names become one cell.
  if (rows.size() > 1) {
    size_t first = 0;
    for (size_t i = 1; i <= rows.size(); ++i) {
      if (i < rows.size() && rows[i].typeName == rows[first].typeName) continue;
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
