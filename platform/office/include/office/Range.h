// An area of cells of a worksheet: the target of value, format, merge, border,
// copy and paste calls.
#pragma once
#include "OfficeApi.h"

#include <office/Borders.h>
#include <office/DispatchRef.h>
#include <office/Font.h>
#include <office/Interior.h>
#include <office/RangeHandle.h>

namespace Excel {
class KTN_OFFICE_API Range : public office::DispatchRef<office::RangeHandle> {
 public:
  Range() = default;
  explicit Range(std::shared_ptr<office::RangeHandle> range) : DispatchRef(std::move(range)) {}
  static Range Make(std::shared_ptr<office::SheetModel> sheet, const office::CellRect& rect, bool wholeRows = false,
                    bool wholeColumns = false);

  // The cell at (row, column) counted from this range's first cell.
  Range get_Item(long row, long column) const;
  long get_Row() const;
  long get_Column() const;
  long get_Count() const;
  Range get_Rows() const;
  Range get_Columns() const;
  Range get_EntireRow() const;
  Range get_EntireColumn() const;

  // A text is stored as a text and a number as a number, whatever they look
  // like: nothing written here becomes a formula.
  void put_Value2(const wchar_t* text);
  void put_Value2(double number);
  void put_Value(const wchar_t* text) { put_Value2(text); }
  void put_Value(double number) { put_Value2(number); }
  // The text the first cell shows.
  CString get_Text() const;

  void Merge();
  void UnMerge();
  BOOL get_MergeCells() const;

  long get_HorizontalAlignment() const;
  void put_HorizontalAlignment(long value);
  long get_VerticalAlignment() const;
  void put_VerticalAlignment(long value);
  long get_Orientation() const;
  void put_Orientation(long value);
  CString get_NumberFormat() const;
  void put_NumberFormat(const wchar_t* format);

  Font get_Font() const;
  Interior get_Interior() const;
  Borders get_Borders() const;

  double get_ColumnWidth() const;
  void put_ColumnWidth(double width);
  double get_RowHeight() const;
  void put_RowHeight(double height);

  // Deletes the range's whole rows, moving the rows below up.
  void Delete();
  // To another range's first cell, or to the clipboard.
  void Copy(const Range& destination);
  void Copy();
  // Pastes the clipboard at this range's first cell (paste all only).
  void PasteSpecial(long paste = -4104, long operation = -4142, BOOL skipBlanks = FALSE, BOOL transpose = FALSE);
  void Clear();
  void ClearContents();
  void Select();

  const office::RangeHandle& Handle() const { return Target(); }

 private:
  office::SheetModel& Sheet() const;
  // The format of the range's first cell (the range's format as it reads).
  const office::CellFormat& FirstFormat() const;
};
}  // namespace Excel
