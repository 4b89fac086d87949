/*
 * Exposes a workbook through the automation-style _Workbook wrapper. Every member first passes
 * through Book(), which fetches the target model and runs ExcelChecks::Book on it, before reading
 * or changing the WorkbookModel. Saving and closing are handed to the model and to its owning
 * ExcelInstance. Refusals go through ExcelChecks::Refuse, and bad arguments through
 * _com_issue_error, which throws.
 */
#include <office/Workbook.h>

#include <office/OfficeFiles.h>

#include "ExcelChecks.h"

namespace Excel {
// Called at the start of each member, even those that only need TargetPtr(), so the checks run
// before anything else happens.
office::WorkbookModel& _Workbook::Book() const {
  office::WorkbookModel& book = Target();
  office::ExcelChecks::Book(book);
  return book;
}

CString _Workbook::get_Name() const { return CString(Book().Name()); }

CString _Workbook::get_FullName() const {
  const office::WorkbookModel& book = Book();
  // A workbook never saved has no full name, so its short name is returned instead.
  return CString(book.FullName().empty() ? book.Name() : book.FullName());
}

BOOL _Workbook::get_Saved() const { return Book().Saved(); }

Worksheets _Workbook::get_Worksheets() const {
  Book();
  return Worksheets(TargetPtr());
}

_Worksheet _Workbook::get_ActiveSheet() const {
  office::WorkbookModel& book = Book();
  return _Worksheet(book.Sheets()[size_t(book.ActiveSheet())]);
}

void _Workbook::Activate() { Book().App()->Activate(TargetPtr()); }

void _Workbook::Save() {
  office::WorkbookModel& book = Book();
  // Saving in place needs a path already recorded in the model; without one the caller is refused
  // and no file is written.
  if (book.FullName().empty()) office::ExcelChecks::Refuse(L"新工作簿尚未保存为文件，请使用另存为。");
  book.SaveAs(book.FullName());
}

void _Workbook::SaveAs(const wchar_t* path, long fileFormat, const wchar_t* password, const wchar_t* writePassword,
                       BOOL, BOOL, long accessMode) {
  office::WorkbookModel& book = Book();
  if (!path || !*path) _com_issue_error(E_INVALIDARG);
  // Only the two accepted format codes pass; the two unnamed BOOL arguments are ignored.
  if (fileFormat != -4143 && fileFormat != 51) office::ExcelChecks::Refuse(L"不支持该文件格式。");
  if ((password && *password) || (writePassword && *writePassword)) office::ExcelChecks::Refuse(L"不支持带密码保存。");
  if (accessMode != 1 && accessMode != 3) office::ExcelChecks::Refuse(L"不支持该访问方式。");
  // Another open workbook already saved at the same path blocks the save; the workbook itself and
  // unsaved ones are skipped.
  for (const auto& other : book.App()->Workbooks())
    if (other.get() != &book && !other->FullName().empty() && office::OfficeFiles::SamePath(other->FullName(), path))
      office::ExcelChecks::Refuse(L"不能以已打开的工作簿的名称保存。");
  book.SaveAs(path);
}

void _Workbook::Close() {
  office::WorkbookModel& book = Book();
  book.App()->CloseWorkbook(TargetPtr());
}
}  // namespace Excel
