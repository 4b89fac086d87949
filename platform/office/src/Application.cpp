/*
 * Passes the automation calls of the application object on to the running application instance.
 * Each property first goes through App, which checks the instance with the shared checks.
 * CreateDispatch and GetActiveObject instead bind this object to an instance. Both need COM to be
 * initialised on the thread and the progId to match in any case.
 */
#include <office/Application.h>

#include "ExcelChecks.h"

namespace Excel {
office::ExcelInstance& _Application::App() const {
  office::ExcelInstance& app = Target();
  office::ExcelChecks::App(app);
  return app;
}

BOOL _Application::CreateDispatch(const wchar_t* progId) {
  if (!office::ComApartment::IsInitialized()) return FALSE;
  if (!progId || _wcsicmp(progId, office::ExcelInstance::kProgId) != 0) return FALSE;
  // A second caller gets its own instance only when none runs; the program
  // runs once per session.
  std::shared_ptr<office::ExcelInstance> app = office::ExcelInstance::Running();
  *this = _Application(app ? app : office::ExcelInstance::Start());
  return TRUE;
}

HRESULT _Application::GetActiveObject(const wchar_t* progId) {
  if (!office::ComApartment::IsInitialized()) return CO_E_NOTINITIALIZED;
  if (!progId || _wcsicmp(progId, office::ExcelInstance::kProgId) != 0) return CO_E_CLASSSTRING;
  std::shared_ptr<office::ExcelInstance> app = office::ExcelInstance::Running();
  // Without a running instance this fails rather than starting one, unlike CreateDispatch.
  if (!app) return MK_E_UNAVAILABLE;
  *this = _Application(app);
  return S_OK;
}

BOOL _Application::get_Visible() const { return App().Visible(); }

void _Application::put_Visible(BOOL visible) { App().SetVisible(visible != FALSE); }

BOOL _Application::get_DisplayAlerts() const { return App().DisplayAlerts(); }

void _Application::put_DisplayAlerts(BOOL on) { App().SetDisplayAlerts(on != FALSE); }

long _Application::get_SheetsInNewWorkbook() const { return App().SheetsInNewWorkbook(); }

void _Application::put_SheetsInNewWorkbook(long count) {
  if (count < 1 || count > 255) office::ExcelChecks::Refuse(L"新工作簿内的工作表数必须在 1 到 255 之间。");
  App().SetSheetsInNewWorkbook(count);
}

Workbooks _Application::get_Workbooks() const {
  office::ExcelInstance& app = App();
  // The collection holds only a weak reference to the instance, so it does not own it.
  return Workbooks(std::make_shared<std::weak_ptr<office::ExcelInstance>>(app.weak_from_this()));
}

_Workbook _Application::get_ActiveWorkbook() const {
  std::shared_ptr<office::WorkbookModel> book = App().ActiveWorkbook();
  return book ? _Workbook(book) : _Workbook();
}

_Worksheet _Application::get_ActiveSheet() const {
  std::shared_ptr<office::WorkbookModel> book = App().ActiveWorkbook();
  // With no active workbook or no sheets this returns an empty worksheet; get_Selection below
  // fails with E_FAIL in the same case.
  if (!book || book->Sheets().empty()) return _Worksheet();
  return _Worksheet(book->Sheets()[size_t(book->ActiveSheet())]);
}

Range _Application::get_Selection() const {
  std::shared_ptr<office::WorkbookModel> book = App().ActiveWorkbook();
  if (!book || book->Sheets().empty()) _com_issue_error(E_FAIL);
  std::shared_ptr<office::SheetModel> sheet = book->Sheets()[size_t(book->ActiveSheet())];
  return Range::Make(sheet, sheet->Selection());
}

void _Application::Quit() { App().Quit(); }
}  // namespace Excel
