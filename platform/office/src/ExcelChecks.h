// Checks every automation call of the spreadsheet application makes first: the
// object still belongs to a running application and an open workbook.
#pragma once

#include <office/ComError.h>
#include <office/ExcelInstance.h>

namespace office::ExcelChecks {
inline void App(const ExcelInstance& app) {
  if (app.HasQuit()) _com_issue_error(RPC_E_DISCONNECTED);
}

inline void Book(const WorkbookModel& book) {
  if (!book.IsAlive()) _com_issue_error(RPC_E_DISCONNECTED);
}

inline void Sheet(const SheetModel& sheet) {
  std::shared_ptr<WorkbookModel> book = sheet.Book();
  if (!book || !book->IsAlive()) _com_issue_error(RPC_E_DISCONNECTED);
}

// The spreadsheet program's own refusal of a call (its run-time error 1004).
[[noreturn]] inline void Refuse(const wchar_t* description) {
  _com_issue_errorex(DISP_E_EXCEPTION, description, L"Microsoft Excel");
}

// Formats and values are kept per cell: an area beyond this many cells is
// refused rather than filled.
inline void Formattable(const CellRect& rect) {
  const long long kMaxFormattedCells = 4000000;
  if ((long long)rect.Rows() * rect.Cols() > kMaxFormattedCells) Refuse(L"选定区域太大。");
}
}  // namespace office::ExcelChecks
