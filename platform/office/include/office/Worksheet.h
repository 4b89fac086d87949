// One worksheet of a workbook.
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/PageSetup.h>
#include <office/Range.h>
#include <office/SheetModel.h>

namespace Excel {
class KTN_OFFICE_API _Worksheet : public office::DispatchRef<office::SheetModel> {
 public:
  _Worksheet() = default;
  explicit _Worksheet(std::shared_ptr<office::SheetModel> sheet) : DispatchRef(std::move(sheet)) {}

  CString get_Name() const;
  // Refuses an empty name, one over 31 characters or with : \ / ? * [ ], and
  // the name of another sheet of the workbook.
  void put_Name(const wchar_t* name);
  long get_Index() const;
  void Activate();
  // Every cell of the sheet; get_Item(row, column) of it is one cell.
  Range get_Cells() const;
  // The area between two cells of this sheet.
  Range get_Range(const Range& cell1, const Range& cell2) const;
  // An address such as "A1" or "B2:D5".
  Range get_Range(const wchar_t* address) const;
  Range get_UsedRange() const;
  PageSetup get_PageSetup() const;

 private:
  office::SheetModel& Sheet() const;
};
}  // namespace Excel
