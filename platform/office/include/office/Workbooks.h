// The workbooks open in the spreadsheet application.
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/ExcelInstance.h>
#include <office/Workbook.h>

namespace Excel {
class KTN_OFFICE_API Workbooks : public office::DispatchRef<std::weak_ptr<office::ExcelInstance>> {
 public:
  Workbooks() = default;
  explicit Workbooks(std::shared_ptr<std::weak_ptr<office::ExcelInstance>> app) : DispatchRef(std::move(app)) {}

  long get_Count() const;
  _Workbook get_Item(long index) const;
  _Workbook get_Item(const wchar_t* name) const;
  // A new workbook; with a template file, a copy of it.
  _Workbook Add(const wchar_t* templateFile = nullptr);
  _Workbook Open(const wchar_t* path);
  void Close();

 private:
  std::shared_ptr<office::ExcelInstance> App() const;
};
}  // namespace Excel
