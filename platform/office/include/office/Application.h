// The spreadsheet application's automation object ("Excel.Application").
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/ExcelInstance.h>
#include <office/Range.h>
#include <office/Workbook.h>
#include <office/Workbooks.h>
#include <office/Worksheet.h>

namespace Excel {
class KTN_OFFICE_API _Application : public office::DispatchRef<office::ExcelInstance> {
 public:
  _Application() = default;
  explicit _Application(std::shared_ptr<office::ExcelInstance> app) : DispatchRef(std::move(app)) {}

  // Starts a new instance of the program; FALSE when COM is not initialised on
  // this thread or the identifier is not known.
  BOOL CreateDispatch(const wchar_t* progId);
  // Attaches to the running instance: MK_E_UNAVAILABLE when none runs.
  HRESULT GetActiveObject(const wchar_t* progId);

  BOOL get_Visible() const;
  void put_Visible(BOOL visible);
  BOOL get_DisplayAlerts() const;
  void put_DisplayAlerts(BOOL on);
  long get_SheetsInNewWorkbook() const;
  void put_SheetsInNewWorkbook(long count);

  Workbooks get_Workbooks() const;
  _Workbook get_ActiveWorkbook() const;
  _Worksheet get_ActiveSheet() const;
  Range get_Selection() const;
  void Quit();

 private:
  office::ExcelInstance& App() const;
};
}  // namespace Excel
