/*
 * Implements range calls on top of the sheet model. A Range wraps a shared RangeHandle (sheet,
 * cell rectangle, whole-row and whole-column flags, and a counting mode). Almost every call starts
 * with Sheet(), which refuses the call once the workbook is closed. Getters report the range's
 * top-left cell, while setters change every cell and then mark the workbook changed through Touch.
 * Copying either pastes straight into a destination or stores a snapshot on the application's
 * clipboard for PasteSpecial.
 */
#include <office/Range.h>

#include <office/ExcelInstance.h>
#include <office/WorkbookModel.h>

#include "ExcelChecks.h"
#include "RangeFormat.h"

namespace Excel {
namespace {
void Touch(office::SheetModel& sheet) { sheet.Book()->SetSaved(false); }
}  // namespace

Range Range::Make(std::shared_ptr<office::SheetModel> sheet, const office::CellRect& rect, bool wholeRows,
                  bool wholeColumns) {
  auto handle = std::make_shared<office::RangeHandle>();
  handle->sheet = std::move(sheet);
  handle->rect = rect;
  handle->wholeRows = wholeRows;
  handle->wholeColumns = wholeColumns;
  return Range(handle);
}

office::SheetModel& Range::Sheet() const {
  const office::RangeHandle& h = Target();
  office::ExcelChecks::Sheet(*h.sheet);
  return *h.sheet;
}

// The indexes are 1-based and relative to the range's top-left cell, and they are not held inside
// the range. Item(2, 3) on a range starting at B3 (row 3, column 2) gives row 4, column 4, which
// is D4. Only the sheet's limits are enforced.
Range Range::get_Item(long row, long column) const {
  Sheet();
  const office::RangeHandle& h = Target();
  long r = h.rect.row1 + row - 1, c = h.rect.col1 + column - 1;
  if (row < 1 || column < 1 || r > office::SheetModel::kMaxRows || c > office::SheetModel::kMaxCols)
    office::ExcelChecks::Refuse(L"单元格引用无效。");
  return Make(h.sheet, office::CellRect{r, c, r, c});
}

long Range::get_Row() const {
  Sheet();
  return Target().rect.row1;
}

long Range::get_Column() const {
  Sheet();
  return Target().rect.col1;
}

long Range::get_Count() const {
  Sheet();
  const office::RangeHandle& h = Target();
  if (h.counting == office::RangeHandle::CountRows) return h.rect.Rows();
  if (h.counting == office::RangeHandle::CountColumns) return h.rect.Cols();
  long long n = (long long)h.rect.Rows() * h.rect.Cols();
  // The product is taken in 64 bits and capped at the largest long. A whole-sheet range, for
  // example, reports 0x7FFFFFFF rather than a wrapped value.
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : long(n);
}

Range Range::get_Rows() const {
  Sheet();
  // The copy shares the sheet and rectangle but changes only how Count counts, so Rows().Count
  // gives the number of rows.
  auto rows = std::make_shared<office::RangeHandle>(Target());
  rows->counting = office::RangeHandle::CountRows;
  return Range(rows);
}

Range Range::get_Columns() const {
  Sheet();
  auto columns = std::make_shared<office::RangeHandle>(Target());
  columns->counting = office::RangeHandle::CountColumns;
  return Range(columns);
}

Range Range::get_EntireRow() const {
  Sheet();
  const office::RangeHandle& h = Target();
  // The wholeRows flag set here is what Delete later requires.
  return Make(h.sheet, office::CellRect{h.rect.row1, 1, h.rect.row2, office::SheetModel::kMaxCols}, true, false);
}

Range Range::get_EntireColumn() const {
  Sheet();
  const office::RangeHandle& h = Target();
  return Make(h.sheet, office::CellRect{1, h.rect.col1, office::SheetModel::kMaxRows, h.rect.col2}, false, true);
}

void Range::put_Value2(const wchar_t* text) {
  office::SheetModel& sheet = Sheet();
  const office::CellRect& rect = Target().rect;
  // The area is checked before the loop, so a refused area leaves every cell unchanged. A null
  // text clears the cells, because SetText treats an empty text as making the cell empty.
  office::ExcelChecks::Formattable(rect);
  for (long r = rect.row1; r <= rect.row2; ++r)
    for (long c = rect.col1; c <= rect.col2; ++c) sheet.SetText(r, c, text ? text : L"");
  Touch(sheet);
}

void Range::put_Value2(double number) {
  office::SheetModel& sheet = Sheet();
  const office::CellRect& rect = Target().rect;
  office::ExcelChecks::Formattable(rect);
  for (long r = rect.row1; r <= rect.row2; ++r)
    for (long c = rect.col1; c <= rect.col2; ++c) sheet.SetNumber(r, c, number);
  Touch(sheet);
}

CString Range::get_Text() const {
  office::SheetModel& sheet = Sheet();
  return CString(sheet.DisplayText(Target().rect.row1, Target().rect.col1));
}

void Range::Merge() {
  office::SheetModel& sheet = Sheet();
  sheet.Merge(Target().rect);
  Touch(sheet);
}

void Range::UnMerge() {
  office::SheetModel& sheet = Sheet();
  sheet.Unmerge(Target().rect);
  Touch(sheet);
}

BOOL Range::get_MergeCells() const {
  office::SheetModel& sheet = Sheet();
  for (const office::CellRect& m : sheet.Merges())
    if (m == Target().rect) return TRUE;
  return FALSE;
}

const office::CellFormat& Range::FirstFormat() const {
  const office::CellRect& rect = Target().rect;
  return Sheet().FormatAt(rect.row1, rect.col1);
}

long Range::get_HorizontalAlignment() const { return FirstFormat().horizontalAlignment; }

void Range::put_HorizontalAlignment(long value) {
  office::FormatRange(Target(), [&](office::CellFormat& f) { f.horizontalAlignment = int(value); });
}

long Range::get_VerticalAlignment() const { return FirstFormat().verticalAlignment; }

void Range::put_VerticalAlignment(long value) {
  office::FormatRange(Target(), [&](office::CellFormat& f) { f.verticalAlignment = int(value); });
}

long Range::get_Orientation() const { return FirstFormat().orientation; }

void Range::put_Orientation(long value) {
  Sheet();
  // Accepted values are -4128, -4166, -4171, -4170, or any angle from -90 to 90. An angle of 0 is
  // stored as -4128.
  if (!(value == -4128 || value == -4166 || value == -4171 || value == -4170 || (value >= -90 && value <= 90)))
    office::ExcelChecks::Refuse(L"无法设置文字方向。");
  office::FormatRange(Target(), [&](office::CellFormat& f) { f.orientation = value == 0 ? -4128 : int(value); });
}

CString Range::get_NumberFormat() const { return CString(FirstFormat().numberFormat); }

void Range::put_NumberFormat(const wchar_t* format) {
  // A null or empty format is stored as "General".
  std::wstring text = format && *format ? format : L"General";
  office::FormatRange(Target(), [&](office::CellFormat& f) { f.numberFormat = text; });
}

Font Range::get_Font() const {
  Sheet();
  return Font(TargetPtr());
}

Interior Range::get_Interior() const {
  Sheet();
  return Interior(TargetPtr());
}

Borders Range::get_Borders() const {
  Sheet();
  return Borders(TargetPtr());
}

double Range::get_ColumnWidth() const { return Sheet().ColumnWidth(Target().rect.col1); }

void Range::put_ColumnWidth(double width) {
  office::SheetModel& sheet = Sheet();
  if (width < 0 || width > 255) office::ExcelChecks::Refuse(L"列宽必须在 0 到 255 之间。");
  // Widths are set for every column of the range without the cell-count limit, because widths are
  // kept per column, not per cell.
  for (long c = Target().rect.col1; c <= Target().rect.col2; ++c) sheet.SetColumnWidth(c, width);
  Touch(sheet);
}

double Range::get_RowHeight() const { return Sheet().RowHeight(Target().rect.row1); }

void Range::put_RowHeight(double height) {
  office::SheetModel& sheet = Sheet();
  if (height < 0 || height > 409) office::ExcelChecks::Refuse(L"行高必须在 0 到 409 之间。");
  // Heights are kept per row, so ranges of more than 65536 rows are refused before any row
  // changes.
  if (Target().rect.Rows() > 65536) office::ExcelChecks::Refuse(L"选定区域太大。");
  for (long r = Target().rect.row1; r <= Target().rect.row2; ++r) sheet.SetRowHeight(r, height);
  Touch(sheet);
}

void Range::Delete() {
  office::SheetModel& sheet = Sheet();
  // Only ranges made by EntireRow carry wholeRows. Other ranges are refused, even when they span
  // every column.
  if (!Target().wholeRows) office::ExcelChecks::Refuse(L"只能删除整行。");
  sheet.DeleteRows(Target().rect.row1, Target().rect.row2);
  Touch(sheet);
}

void Range::Copy(const Range& destination) {
  office::SheetModel& sheet = Sheet();
  const office::RangeHandle& to = destination.Handle();
  office::ExcelChecks::Sheet(*to.sheet);
  office::ExcelChecks::Formattable(Target().rect);
  office::RangeSnapshot snap = sheet.Snapshot(Target().rect);
  // Only the destination's top-left cell matters: the whole source size must fit from there. For
  // example, 10 rows pasted at row kMaxRows - 5 is refused.
  if (to.rect.row1 + snap.rows - 1 > office::SheetModel::kMaxRows ||
      to.rect.col1 + snap.cols - 1 > office::SheetModel::kMaxCols)
    office::ExcelChecks::Refuse(L"粘贴区域超出工作表。");
  to.sheet->Paste(snap, to.rect.row1, to.rect.col1);
  Touch(*to.sheet);
}

void Range::Copy() {
  office::SheetModel& sheet = Sheet();
  office::ExcelChecks::Formattable(Target().rect);
  // The snapshot is a copy, so later edits to the source do not change what PasteSpecial pastes.
  sheet.Book()->App()->Clipboard() = sheet.Snapshot(Target().rect);
}

void Range::PasteSpecial(long paste, long operation, BOOL, BOOL transpose) {
  office::SheetModel& sheet = Sheet();
  std::optional<office::RangeSnapshot>& clip = sheet.Book()->App()->Clipboard();
  if (!clip) office::ExcelChecks::Refuse(L"剪贴板上没有可粘贴的内容。");
  // Only the -4104 paste type with the -4142 operation and no transpose is carried out; the third
  // argument is ignored.
  if (paste != -4104 || operation != -4142 || transpose) office::ExcelChecks::Refuse(L"只支持全部粘贴。");
  const office::CellRect& at = Target().rect;
  if (at.row1 + clip->rows - 1 > office::SheetModel::kMaxRows ||
      at.col1 + clip->cols - 1 > office::SheetModel::kMaxCols)
    office::ExcelChecks::Refuse(L"粘贴区域超出工作表。");
  sheet.Paste(*clip, at.row1, at.col1);
  Touch(sheet);
}

void Range::Clear() {
  office::SheetModel& sheet = Sheet();
  sheet.Clear(Target().rect);
  Touch(sheet);
}

void Range::ClearContents() {
  office::SheetModel& sheet = Sheet();
  office::ExcelChecks::Formattable(Target().rect);
  sheet.ClearContents(Target().rect);
  Touch(sheet);
}

void Range::Select() {
  office::SheetModel& sheet = Sheet();
  std::shared_ptr<office::WorkbookModel> book = sheet.Book();
  const auto& sheets = book->Sheets();
  // The range must lie on its workbook's active sheet, and that workbook must be the application's
  // active one.
  if (sheets.empty() || sheets[size_t(book->ActiveSheet())].get() != &sheet || book->App()->ActiveWorkbook() != book)
    office::ExcelChecks::Refuse(L"无法选择不在活动工作表上的区域。");
  sheet.SetSelection(Target().rect);
}
}  // namespace Excel
