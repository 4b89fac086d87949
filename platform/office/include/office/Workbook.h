// One workbook of the spreadsheet application.
#pragma once
#include "OfficeApi.h"

#include <office/DispatchRef.h>
#include <office/WorkbookModel.h>
#include <office/Worksheet.h>
#include <office/Worksheets.h>

namespace Excel {
class KTN_OFFICE_API _Workbook : public office::DispatchRef<office::WorkbookModel> {
 public:
  _Workbook() = default;
  explicit _Workbook(std::shared_ptr<office::WorkbookModel> book) : DispatchRef(std::move(book)) {}

  CString get_Name() const;
  CString get_FullName() const;
  BOOL get_Saved() const;
  Worksheets get_Worksheets() const;
  Worksheets get_Sheets() const { return get_Worksheets(); }
  _Worksheet get_ActiveSheet() const;
  void Activate();
  // Saves to the file it came from; a new workbook has none and is refused.
  void Save();
  // Writes the workbook to a file: the normal workbook format (-4143) and the
  // open XML format (51) both write .xlsx. Passwords are not supported and are
  // refused when given.
  void SaveAs(const wchar_t* path, long fileFormat = -4143, const wchar_t* password = L"",
              const wchar_t* writePassword = L"", BOOL readOnlyRecommended = FALSE, BOOL createBackup = FALSE,
              long accessMode = 1);
  void Close();

 private:
  office::WorkbookModel& Book() const;
};
}  // namespace Excel
