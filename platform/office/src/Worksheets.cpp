/*
 * Exposes a workbook's sheets as a collection whose members go through Book(), which checks the
 * model first. Items are found by one-based index or by case-insensitive name, and Add appends a
 * sheet with a fresh default name.
 */
#include <office/Worksheets.h>

#include "ExcelChecks.h"

namespace Excel {
office::WorkbookModel& Worksheets::Book() const {
  office::WorkbookModel& book = Target();
  office::ExcelChecks::Book(book);
  return book;
}

long Worksheets::get_Count() const { return long(Book().Sheets().size()); }

_Worksheet Worksheets::get_Item(long index) const {
  office::WorkbookModel& book = Book();
  if (index < 1 || size_t(index) > book.Sheets().size()) _com_issue_error(DISP_E_BADINDEX);
  return _Worksheet(book.Sheets()[size_t(index - 1)]);
}

_Worksheet Worksheets::get_Item(const wchar_t* name) const {
  std::shared_ptr<office::SheetModel> sheet = Book().FindSheet(name ? name : L"");
  if (!sheet) _com_issue_error(DISP_E_BADINDEX);
  return _Worksheet(sheet);
}

_Worksheet Worksheets::Add() {
  office::WorkbookModel& book = Book();
  std::wstring name;
  // Starts at the count plus one and skips names already taken: with Sheet1, Sheet2 and Sheet4 the
  // new sheet is Sheet5.
  for (int n = int(book.Sheets().size()) + 1;; ++n) {
    name = L"Sheet" + std::to_wstring(n);
    if (!book.FindSheet(name)) break;
  }
  book.SetSaved(false);
  return _Worksheet(book.AddSheet(name));
}
}  // namespace Excel
