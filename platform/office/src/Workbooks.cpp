/*
 * Exposes the instance's open workbooks as a collection. Each member locks the weak instance
 * through App(), which throws RPC_E_DISCONNECTED once the instance is gone, then indexes,
 * searches, adds, opens or closes workbooks through ExcelInstance.
 */
#include <office/Workbooks.h>

#include "ExcelChecks.h"

namespace Excel {
std::shared_ptr<office::ExcelInstance> Workbooks::App() const {
  std::shared_ptr<office::ExcelInstance> app = Target().lock();
  if (!app) _com_issue_error(RPC_E_DISCONNECTED);
  office::ExcelChecks::App(*app);
  return app;
}

long Workbooks::get_Count() const { return long(App()->Workbooks().size()); }

_Workbook Workbooks::get_Item(long index) const {
  std::shared_ptr<office::ExcelInstance> app = App();
  // Indexes are one-based: 1 is the first workbook, while 0 or Count+1 throw DISP_E_BADINDEX.
  if (index < 1 || size_t(index) > app->Workbooks().size()) _com_issue_error(DISP_E_BADINDEX);
  return _Workbook(app->Workbooks()[size_t(index - 1)]);
}

_Workbook Workbooks::get_Item(const wchar_t* name) const {
  std::shared_ptr<office::ExcelInstance> app = App();
  for (const auto& book : app->Workbooks())
    if (name && _wcsicmp(book->Name().c_str(), name) == 0) return _Workbook(book);
  _com_issue_error(DISP_E_BADINDEX);
}

_Workbook Workbooks::Add(const wchar_t* templateFile) {
  return _Workbook(App()->AddWorkbook(templateFile ? templateFile : L""));
}

_Workbook Workbooks::Open(const wchar_t* path) {
  if (!path || !*path) _com_issue_error(E_INVALIDARG);
  return _Workbook(App()->OpenWorkbook(path));
}

void Workbooks::Close() {
  std::shared_ptr<office::ExcelInstance> app = App();
  // The loop walks a copy, so whatever CloseWorkbook does to the instance's list cannot disturb
  // it.
  std::vector<std::shared_ptr<office::WorkbookModel>> books = app->Workbooks();
  for (const auto& book : books) app->CloseWorkbook(book);
}
}  // namespace Excel
