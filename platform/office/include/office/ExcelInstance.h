// The spreadsheet application of this process, standing in for the program
// that "Excel.Application" starts: one instance at a time, found again by later
// callers while it runs.
//
// When the last reference to a visible instance is let go, its workbooks are
// handed to the desktop: each is saved into the temporary folder (unless it is
// saved in a file already) and opened with the desktop's spreadsheet program.
#pragma once
#include "OfficeApi.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <office/WorkbookModel.h>

namespace office {
class KTN_OFFICE_API ExcelInstance : public std::enable_shared_from_this<ExcelInstance> {
 public:
  static const wchar_t* const kProgId;

  // The running instance, or null.
  static std::shared_ptr<ExcelInstance> Running();
  // Starts an instance (the caller makes sure none runs).
  static std::shared_ptr<ExcelInstance> Start();
  // Opens a file with the desktop's program; replaced by tests. The default
  // uses the shell "open" of the platform.
  static void SetDesktopOpener(std::function<bool(const std::wstring& path)> opener);

  ExcelInstance();
  ~ExcelInstance();

  bool Visible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  bool DisplayAlerts() const { return m_displayAlerts; }
  void SetDisplayAlerts(bool on) { m_displayAlerts = on; }
  long SheetsInNewWorkbook() const { return m_sheetsInNewWorkbook; }
  void SetSheetsInNewWorkbook(long count) { m_sheetsInNewWorkbook = count; }
  bool HasQuit() const { return m_quit; }

  const std::vector<std::shared_ptr<WorkbookModel>>& Workbooks() const { return m_workbooks; }
  std::shared_ptr<WorkbookModel> ActiveWorkbook() const;
  void Activate(const std::shared_ptr<WorkbookModel>& book);

  // A new workbook of SheetsInNewWorkbook sheets, or a copy of a template file.
  std::shared_ptr<WorkbookModel> AddWorkbook(const std::wstring& templateFile);
  // Opens a file; a workbook of the same full name already open is returned.
  std::shared_ptr<WorkbookModel> OpenWorkbook(const std::wstring& path);
  void CloseWorkbook(const std::shared_ptr<WorkbookModel>& book);
  void Quit();

  std::optional<RangeSnapshot>& Clipboard() { return m_clipboard; }

 private:
  void HandOverToDesktop();

  bool m_visible = false;
  bool m_displayAlerts = true;
  long m_sheetsInNewWorkbook = 3;
  bool m_quit = false;
  int m_bookCounter = 0;
  std::vector<std::shared_ptr<WorkbookModel>> m_workbooks;
  std::weak_ptr<WorkbookModel> m_active;
  std::optional<RangeSnapshot> m_clipboard;
};
}  // namespace office
