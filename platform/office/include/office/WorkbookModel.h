// One workbook of the spreadsheet application: its worksheets, name, file and
// state.
#pragma once
#include "OfficeApi.h"

#include <memory>
#include <string>
#include <vector>

#include <office/SheetModel.h>

namespace office {
class ExcelInstance;

class KTN_OFFICE_API WorkbookModel : public std::enable_shared_from_this<WorkbookModel> {
 public:
  WorkbookModel(std::weak_ptr<ExcelInstance> app, std::wstring name);

  // The application the workbook lives in; null once it quit or was let go.
  std::shared_ptr<ExcelInstance> App() const { return m_app.lock(); }
  bool IsAlive() const;

  const std::wstring& Name() const { return m_name; }
  void SetName(const std::wstring& name) { m_name = name; }
  // The file it was opened from or last saved to; empty for a new workbook.
  const std::wstring& FullName() const { return m_fullName; }
  void SetFullName(const std::wstring& path) { m_fullName = path; }

  std::vector<std::shared_ptr<SheetModel>>& Sheets() { return m_sheets; }
  const std::vector<std::shared_ptr<SheetModel>>& Sheets() const { return m_sheets; }
  std::shared_ptr<SheetModel> AddSheet(const std::wstring& name);
  std::shared_ptr<SheetModel> FindSheet(const std::wstring& name) const;
  // A name Excel accepts for a sheet: 1 to 31 characters, none of : \ / ? * [ ].
  static bool IsValidSheetName(const std::wstring& name);

  int ActiveSheet() const { return m_activeSheet; }
  void SetActiveSheet(int index) { m_activeSheet = index; }

  bool Saved() const { return m_saved; }
  void SetSaved(bool saved) { m_saved = saved; }
  bool Closed() const { return m_closed; }
  void SetClosed() { m_closed = true; }

  // Writes the workbook as .xlsx through a temporary file; throws _com_error.
  void SaveAs(const std::wstring& path);
  // Reads the worksheets of an .xlsx file into this workbook; throws _com_error.
  void Load(const std::wstring& path);

 private:
  std::weak_ptr<ExcelInstance> m_app;
  std::wstring m_name;
  std::wstring m_fullName;
  std::vector<std::shared_ptr<SheetModel>> m_sheets;
  int m_activeSheet = 0;
  bool m_saved = true;
  bool m_closed = false;
};
}  // namespace office
