/*
 * Holds one workbook's state: its sheets, its names, its saved flag and a weak link to the owning
 * ExcelInstance. It loads and saves that state through XlsxReader and XlsxWriter, and a failure of
 * either is thrown as DISP_E_EXCEPTION carrying the path and the reason.
 */
#include <office/WorkbookModel.h>

#include <office/ComError.h>
#include <office/ExcelInstance.h>
#include <office/OfficeFiles.h>
#include <office/XlsxReader.h>
#include <office/XlsxWriter.h>

namespace office {
WorkbookModel::WorkbookModel(std::weak_ptr<ExcelInstance> app, std::wstring name)
    : m_app(std::move(app)), m_name(std::move(name)) {}

// False once the instance is gone or has quit, or once this workbook was closed.
bool WorkbookModel::IsAlive() const {
  std::shared_ptr<ExcelInstance> app = App();
  return app && !app->HasQuit() && !m_closed;
}

std::shared_ptr<SheetModel> WorkbookModel::AddSheet(const std::wstring& name) {
  // weak_from_this is empty unless the workbook is owned by a shared_ptr, so sheets made before
  // that hold no link back to it.
  auto sheet = std::make_shared<SheetModel>(weak_from_this(), name);
  m_sheets.push_back(sheet);
  return sheet;
}

std::shared_ptr<SheetModel> WorkbookModel::FindSheet(const std::wstring& name) const {
  for (const auto& sheet : m_sheets)
    if (_wcsicmp(sheet->Name().c_str(), name.c_str()) == 0) return sheet;
  return nullptr;
}

bool WorkbookModel::IsValidSheetName(const std::wstring& name) {
  // A 32-character name, or one starting or ending with an apostrophe, is rejected before the
  // character test runs.
  if (name.empty() || name.size() > 31 || name.front() == L'\'' || name.back() == L'\'') return false;
  return name.find_first_of(L":\\/?*[]") == std::wstring::npos;
}

void WorkbookModel::SaveAs(const std::wstring& path) {
  std::string error;
  bool ok =
      OfficeFiles::WriteReplacing(path, [&](const std::string& temp) { return XlsxWriter::Write(*this, temp, error); },
                                  &error);
  if (!ok) {
    CString text;
    text.Format(L"无法保存文件“%s”。%s", path.c_str(), CString(error).GetString());
    _com_issue_errorex(DISP_E_EXCEPTION, text, L"Microsoft Excel");
  }
  // Name, full name and saved flag change only after a successful write, since the throw above
  // leaves them as they were.
  m_fullName = path;
  m_name = OfficeFiles::FileNamePart(path);
  m_saved = true;
}

void WorkbookModel::Load(const std::wstring& path) {
  std::string error;
  if (!XlsxReader::Read(path, *this, error)) {
    CString text;
    text.Format(L"无法打开文件“%s”。%s", path.c_str(), CString(error).GetString());
    _com_issue_errorex(DISP_E_EXCEPTION, text, L"Microsoft Excel");
  }
}
}  // namespace office
