/*
 * Exposes one sheet. Every member runs Sheet(), which checks the SheetModel through ExcelChecks
 * before use. The members rename the sheet within its workbook and report its position. They also
 * build Range objects over it from a pair of ranges, from an A1-style address, from the used cells
 * or from the whole grid.
 */
#include <office/Worksheet.h>

#include <office/WorkbookModel.h>

#include "ExcelChecks.h"

namespace Excel {
office::SheetModel& _Worksheet::Sheet() const {
  office::SheetModel& sheet = Target();
  office::ExcelChecks::Sheet(sheet);
  return sheet;
}

CString _Worksheet::get_Name() const { return CString(Sheet().Name()); }

void _Worksheet::put_Name(const wchar_t* name) {
  office::SheetModel& sheet = Sheet();
  // A null name becomes empty and so fails the validity test.
  std::wstring text = name ? name : L"";
  if (!office::WorkbookModel::IsValidSheetName(text))
    office::ExcelChecks::Refuse(L"工作表名称不能为空、不能超过31个字符，也不能包含 : \\ / ? * [ ]。");
  std::shared_ptr<office::WorkbookModel> book = sheet.Book();
  // The lookup ignores case, so renaming a sheet to another case of its own name is allowed, while
  // another sheet's name in any case is refused.
  std::shared_ptr<office::SheetModel> other = book->FindSheet(text);
  if (other && other.get() != &sheet) office::ExcelChecks::Refuse(L"该名称已被使用，请换一个名称。");
  sheet.SetName(text);
  // A rename marks the workbook as changed.
  book->SetSaved(false);
}

long _Worksheet::get_Index() const {
  office::SheetModel& sheet = Sheet();
  const auto& sheets = sheet.Book()->Sheets();
  // The position is found by identity and is one-based; the result is 0 when the sheet is not
  // found.
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].get() == &sheet) return long(i + 1);
  return 0;
}

void _Worksheet::Activate() { Sheet().Book()->SetActiveSheet(int(get_Index() - 1)); }

Range _Worksheet::get_Cells() const {
  Sheet();
  return Range::Make(TargetPtr(), office::CellRect{1, 1, office::SheetModel::kMaxRows, office::SheetModel::kMaxCols},
                     true, true);
}

Range _Worksheet::get_Range(const Range& cell1, const Range& cell2) const {
  Sheet();
  const office::RangeHandle& a = cell1.Handle();
  const office::RangeHandle& b = cell2.Handle();
  // Both ranges must belong to this sheet. The result is the smallest rectangle enclosing both:
  // B2:C3 with A5 gives A2:C5.
  if (a.sheet != TargetPtr() || b.sheet != TargetPtr()) office::ExcelChecks::Refuse(L"区域不在此工作表上。");
  office::CellRect rect =
      office::CellRect::Normalized(std::min(a.rect.row1, b.rect.row1), std::min(a.rect.col1, b.rect.col1),
                                   std::max(a.rect.row2, b.rect.row2), std::max(a.rect.col2, b.rect.col2));
  return Range::Make(TargetPtr(), rect);
}

Range _Worksheet::get_Range(const wchar_t* address) const {
  Sheet();
  std::wstring text = address ? address : L"";
  // Dollar signs become spaces and then all spaces are removed, so "$A$1 : B2" is read as "A1:B2".
  for (wchar_t& c : text)
    if (c == L'$') c = L' ';
  std::erase(text, L' ');
  size_t colon = text.find(L':');
  long r1, c1, r2, c2;
  const auto parse = office::SheetModel::ParseCellReference;
  // Without a colon the single reference is parsed twice, giving a one-cell rectangle.
  bool ok = colon == std::wstring::npos ? parse(text, r1, c1) && parse(text, r2, c2)
                                        : parse(text.substr(0, colon), r1, c1) && parse(text.substr(colon + 1), r2, c2);
  if (!ok) office::ExcelChecks::Refuse(L"引用无效。");
  return Range::Make(TargetPtr(), office::CellRect::Normalized(r1, c1, r2, c2));
}

Range _Worksheet::get_UsedRange() const {
  office::SheetModel& sheet = Sheet();
  return Range::Make(TargetPtr(), sheet.UsedRange());
}

PageSetup _Worksheet::get_PageSetup() const {
  Sheet();
  return PageSetup(TargetPtr());
}
}  // namespace Excel
