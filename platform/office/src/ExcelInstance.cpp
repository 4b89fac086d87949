/*
 * Models one running spreadsheet application and the workbooks it holds. Start creates an instance
 * and records it in a weak process-wide slot, and Running hands that instance back only while it
 * lives and has not quit. Workbooks are added blank, from a template or from a file, and each
 * addition becomes the active workbook. Quit closes every workbook and drops the clipboard. An
 * instance that is destroyed while visible and not quit saves its workbooks where needed and
 * passes each file to the desktop's opener.
 */
#include <office/ExcelInstance.h>

#include <win/Shell.h>

#include <office/ComError.h>
#include <office/OfficeFiles.h>

namespace office {
namespace {
// Weak, so the slot never keeps an instance alive; each Start overwrites it, and Running yields
// null once the last owner has released the instance.
std::weak_ptr<ExcelInstance> g_running;
// The desktop's program for the file, through the shell's "open".
bool ShellOpen(const std::wstring& path) {
  // ShellExecuteW reports success with a value above 32; 32 and below are error codes.
  HINSTANCE result = ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

// Used when a visible instance is destroyed without quitting; SetDesktopOpener can replace it.
std::function<bool(const std::wstring&)> g_opener = ShellOpen;
}  // namespace

const wchar_t* const ExcelInstance::kProgId = L"Excel.Application";

std::shared_ptr<ExcelInstance> ExcelInstance::Running() {
  std::shared_ptr<ExcelInstance> app = g_running.lock();
  return app && !app->m_quit ? app : nullptr;
}

std::shared_ptr<ExcelInstance> ExcelInstance::Start() {
  auto app = std::make_shared<ExcelInstance>();
  g_running = app;
  return app;
}

void ExcelInstance::SetDesktopOpener(std::function<bool(const std::wstring& path)> opener) {
  // Passing an empty function restores the shell opener, so g_opener is never left empty by this
  // setter.
  g_opener = opener ? std::move(opener) : ShellOpen;
}

ExcelInstance::ExcelInstance() = default;

ExcelInstance::~ExcelInstance() {
  // A visible instance that was not quit leaves its workbooks to the desktop instead of discarding
  // them. An instance that was quit, or was never shown, hands over nothing.
  if (m_visible && !m_quit) HandOverToDesktop();
}

std::shared_ptr<WorkbookModel> ExcelInstance::ActiveWorkbook() const {
  std::shared_ptr<WorkbookModel> book = m_active.lock();
  // If the remembered workbook has expired or been closed, the most recently added workbook stands
  // in, or null when none is open.
  if (book && !book->Closed()) return book;
  return m_workbooks.empty() ? nullptr : m_workbooks.back();
}

void ExcelInstance::Activate(const std::shared_ptr<WorkbookModel>& book) { m_active = book; }

std::shared_ptr<WorkbookModel> ExcelInstance::AddWorkbook(const std::wstring& templateFile) {
  std::shared_ptr<WorkbookModel> book;
  if (!templateFile.empty()) {
    // The template's file name without its last extension plus "1" names the book, so
    // "C:\t\Report.xltx" gives "Report1". Blank books instead take "Book" and the next counter
    // value: Book1, Book2, and so on.
    std::wstring base = OfficeFiles::FileNamePart(templateFile);
    size_t dot = base.rfind(L'.');
    if (dot != std::wstring::npos) base.erase(dot);
    book = std::make_shared<WorkbookModel>(weak_from_this(), base + L"1");
    book->Load(templateFile);
  } else {
    book = std::make_shared<WorkbookModel>(weak_from_this(), L"Book" + std::to_wstring(++m_bookCounter));
    for (long i = 1; i <= m_sheetsInNewWorkbook; ++i) book->AddSheet(L"Sheet" + std::to_wstring(i));
  }
  // A new book begins unchanged, so a later edit is what marks it as needing a save.
  book->SetSaved(true);
  m_workbooks.push_back(book);
  m_active = book;
  return book;
}

std::shared_ptr<WorkbookModel> ExcelInstance::OpenWorkbook(const std::wstring& path) {
  const std::wstring name = OfficeFiles::FileNamePart(path);
  for (const auto& book : m_workbooks) {
    // Reopening a path that is already open activates and returns that book without loading it
    // again. Books with no full name (never saved) are skipped by this test but still count in the
    // name test below.
    if (!book->FullName().empty() && OfficeFiles::SamePath(book->FullName(), path)) {
      m_active = book;
      return book;
    }
    // The names are compared without case, so "a.xlsx" in one folder blocks "A.XLSX" from another.
    if (_wcsicmp(book->Name().c_str(), name.c_str()) == 0)
      _com_issue_errorex(DISP_E_EXCEPTION, L"不能同时打开两个同名的工作簿。", L"Microsoft Excel");
  }
  if (!OfficeFiles::Exists(path)) {
    CString text;
    text.Format(L"找不到“%s”。", path.c_str());
    _com_issue_errorex(DISP_E_EXCEPTION, text, L"Microsoft Excel");
  }
  auto book = std::make_shared<WorkbookModel>(weak_from_this(), name);
  book->Load(path);
  book->SetFullName(path);
  book->SetSaved(true);
  m_workbooks.push_back(book);
  m_active = book;
  return book;
}

void ExcelInstance::CloseWorkbook(const std::shared_ptr<WorkbookModel>& book) {
  book->SetClosed();
  // The book is marked closed before it is removed, so handles that still hold it fail the
  // liveness checks instead of editing a detached book.
  std::erase(m_workbooks, book);
}

void ExcelInstance::Quit() {
  m_quit = true;
  for (const auto& book : m_workbooks) book->SetClosed();
  m_workbooks.clear();
  m_clipboard.reset();
}

void ExcelInstance::HandOverToDesktop() {
  // Every workbook is handled on its own, and a failure inside the try skips only that book.
  for (const auto& book : m_workbooks) {
    try {
      std::wstring path = book->FullName();
      // A book with no file, or with unsaved changes, is first written to the temp folder under
      // its own name. The first free name is taken: "Book1.xlsx", then "Book1 (1).xlsx", "Book1
      // (2).xlsx", and so on.
      if (path.empty() || !book->Saved()) {
        std::wstring folder = OfficeFiles::TempFolder();
        path = folder + book->Name() + L".xlsx";
        for (int n = 1; OfficeFiles::Exists(path); ++n)
          path = folder + book->Name() + L" (" + std::to_wstring(n) + L").xlsx";
        book->SaveAs(path);
      }
      if (g_opener) g_opener(path);
    } catch (const _com_error&) {
      // Nothing can be shown from here; the workbook is lost as a closed
      // program's unsaved workbook is.
    }
  }
}
}  // namespace office
