// The worksheets of one workbook.
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/WorkbookModel.h>
#include <office/Worksheet.h>

namespace Excel {
class KTN_OFFICE_API Worksheets : public office::DispatchRef<office::WorkbookModel> {
 public:
  Worksheets() = default;
  explicit Worksheets(std::shared_ptr<office::WorkbookModel> book) : DispatchRef(std::move(book)) {}

  long get_Count() const;
  // 1-based; DISP_E_BADINDEX outside.
  _Worksheet get_Item(long index) const;
  _Worksheet get_Item(const wchar_t* name) const;
  // A new sheet after the last one.
  _Worksheet Add();

 private:
  office::WorkbookModel& Book() const;
};
}  // namespace Excel
