/*
 * Finds, loads and indexes the client's extensions, and decides which of their page windows stay
 * on display. LoadExtensions reads the library list from UISettings.ini, adds the built-in
 * provider first and then loads each matching library from the library folder. AddExtension asks
 * each extension for all of its windows at once. Windows are reached either by a flat index
 * running across the records in load order, or by page and library name. SetDisplayPages builds
 * the displayed list from names and destroys the windows of pages left off it, and
 * ReleaseExtensions frees everything in reverse order.
 */
#include "extensions/UIExtensionMgr.h"

#include "extensions/MySelfWindows.h"
#include "system/ExeDir.h"

#include <CatalogUtils.h>
#include <FileUtils.h>
#include <StringUtils.h>

#include <win/FileSystem.h>
#include <win/MessageBox.h>
#include <win/Module.h>

#include <ui/WinUser.h>

namespace {

constexpr wchar_t kLibraryEnding[] = L".so";

// An empty folder stays empty, so that SettingsDir and LibraryDir fall back to their defaults.
CString WithSeparator(CString dir) {
  if (!dir.IsEmpty() && dir.Right(1) != L"\\" && dir.Right(1) != L"/") dir += L"\\";
  return dir;
}

// "X.dll", "X.so", "libX.so" and "X" give "x".
CString LibraryTitle(CString name) {
  int slash = name.ReverseFind(L'/');
  int back = name.ReverseFind(L'\\');
  // The folder part is cut at whichever separator comes last. With no separator, both ReverseFind
  // calls give -1 and Mid(0) keeps the whole name.
  name = name.Mid((slash > back ? slash : back) + 1);
  name.MakeLower();
  for (const wchar_t* ending : {L".dll", L".so"}) {
    int n = static_cast<int>(std::wcslen(ending));
    // An ending is removed only when something remains before it, so a name that is just ".so"
    // stays as it is.
    if (name.GetLength() > n && name.Right(n) == ending) {
      name = name.Left(name.GetLength() - n);
      break;
    }
  }
  // Likewise, a bare "lib" is kept, while "libfoo" becomes "foo".
  if (name.GetLength() > 3 && name.Left(3) == L"lib") name = name.Mid(3);
  return name;
}

// The pieces of an item between "|", trimmed, empty pieces dropped.
CStringArray TrimmedPieces(const CString& text, wchar_t separator) {
  CStringArray pieces;
  int start = 0;
  for (;;) {
    int end = text.Find(separator, start);
    CString piece = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
    piece.Trim();
    // Empty pieces are dropped, so "a| |b|" gives just "a" and "b".
    if (!piece.IsEmpty()) pieces.Add(piece);
    if (end < 0) break;
    start = end + 1;
  }
  return pieces;
}

}  // namespace

CUIExtensionMgr::~CUIExtensionMgr() { ReleaseExtensions(); }

void CUIExtensionMgr::SetFolders(const CString& settingsDir, const CString& libraryDir) {
  m_strSettingsDir = WithSeparator(settingsDir);
  m_strLibraryDir = WithSeparator(libraryDir);
}

CString CUIExtensionMgr::SettingsDir() const {
  return m_strSettingsDir.IsEmpty() ? WithSeparator(CatalogUtils::GetSysDir()) : m_strSettingsDir;
}

CString CUIExtensionMgr::LibraryDir() const { return m_strLibraryDir.IsEmpty() ? GetExeDir() : m_strLibraryDir; }

bool CUIExtensionMgr::IsSameLibrary(const CString& a, const CString& b) { return LibraryTitle(a) == LibraryTitle(b); }

// LibraryKey(L"x") gives "x.so", which IsSameLibrary matches with "x.dll" or "libx.so".
CString CUIExtensionMgr::LibraryKey(LPCWSTR title) { return CString(title) + kLibraryEnding; }

IUIExtension* LoadUIExtensionInterface(LPCWSTR path) {
  HMODULE module = ::LoadLibraryW(path);
  if (!module) return nullptr;
  // A library without the factory entry gets a null factory and is freed again below.
  auto factory = reinterpret_cast<PFN_CreateUIExtensionInterface>(::GetProcAddress(module, UI_EXTENSION_FACTORY_NAME));
  // The version is looked up as the contract says; its value does not matter.
  (void)::GetProcAddress(module, UI_EXTENSION_VERSION_NAME);
  IUIExtension* extension = factory ? factory() : nullptr;
  if (!extension) ::FreeLibrary(module);
  // A library that gave an extension stays loaded until the process ends.
  return extension;
}

void CUIExtensionMgr::LoadExtensions() {
  // Reloading starts from nothing, so window objects and the displayed list from earlier calls are
  // gone after this call.
  ReleaseExtensions();
  CMapStringToString values;
  FileUtils::ReadIni(L"UIExtensions", values, SettingsDir() + L"UISettings.ini");
  CString list;
  values.Lookup(L"ExportChildDlls", list);
  // An empty or missing list leaves no extensions at all, not even the built-in provider.
  if (list.IsEmpty()) {
    AfxMessageBox(L"读取UI配置信息失败！");
    return;
  }
  // Because the built-in provider is added first, its windows take flat indexes 0 and 1.
  AddExtension(GetExeFileName(), new CMySelfWindows);

  CStringArray titles;
  StringUtils::DivideString(list, L"|", titles);
  // List entries are reduced to titles, so "foo.dll", "libfoo.so" or plain "foo" in the ini all
  // select a file found as "libfoo.so".
  for (INT_PTR i = 0; i < titles.GetSize(); ++i) titles[i] = LibraryTitle(titles[i]);

  CString dir = LibraryDir();
  WIN32_FIND_DATAW data{};
  // Only .so files in the library folder are considered. When none is found, the load ends here
  // with only the built-in provider.
  HANDLE find = ::FindFirstFileW(dir + L"*" + kLibraryEnding, &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    CString name = data.cFileName;
    if (name == L"." || name == L".." || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (!StringUtils::IsStringInArray(LibraryTitle(name), titles)) continue;
    IUIExtension* extension = LoadUIExtensionInterface(dir + name);
    // The key stored is the file name as found, not its title.
    if (extension) AddExtension(name, extension);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

void CUIExtensionMgr::AddExtension(const CString& keyName, IUIExtension* extension) {
  auto* record = new CUIExtension;
  record->m_strKeyName = keyName;
  record->m_pExtension = extension;
  int count = extension->GetWindowCount();
  // Window objects are made eagerly, one per index. A null from CreateWindow is still stored,
  // which keeps element i for index i, and the loops here skip nulls.
  for (int i = 0; i < count; ++i) record->m_arrWindows.Add(extension->CreateWindow(i));
  m_arrExtensions.Add(record);
}

void CUIExtensionMgr::ReleaseExtensions() {
  // The displayed list points into the records: it goes with them.
  m_vecDisplayed.clear();
  // Records are released backwards, so the built-in provider, added first, goes last.
  for (INT_PTR i = m_arrExtensions.GetSize() - 1; i >= 0; --i) {
    CUIExtension* record = m_arrExtensions[i];
    for (INT_PTR w = 0; w < record->m_arrWindows.GetSize(); ++w)
      if (record->m_arrWindows[w]) record->m_arrWindows[w]->Release();
    record->m_pExtension->Release();
    delete record;
  }
  m_arrExtensions.RemoveAll();
}

void CUIExtensionMgr::NotifySkinChanged(LPCWSTR skinName) {
  for (INT_PTR i = 0; i < m_arrExtensions.GetSize(); ++i) m_arrExtensions[i]->m_pExtension->OnSkinChanged(skinName);
}

int CUIExtensionMgr::GetWindowCount() const {
  int total = 0;
  for (INT_PTR i = 0; i < m_arrExtensions.GetSize(); ++i)
    total += static_cast<int>(m_arrExtensions[i]->m_arrWindows.GetSize());
  return total;
}

IUIExtensionWindow* CUIExtensionMgr::GetWindowByIndex(int n, CString& keyName) const {
  if (n < 0) return nullptr;
  for (INT_PTR i = 0; i < m_arrExtensions.GetSize(); ++i) {
    const CUIExtension* record = m_arrExtensions[i];
    // For example, with records of 2 and 3 windows, n = 3 passes the first record (n becomes 1)
    // and gives window 1 of the second record.
    if (n < record->m_arrWindows.GetSize()) {
      keyName = record->m_strKeyName;
      return record->m_arrWindows[n];
    }
    n -= static_cast<int>(record->m_arrWindows.GetSize());
  }
  return nullptr;
}

IUIExtensionWindow* CUIExtensionMgr::FindWindow(LPCWSTR pageName, LPCWSTR keyName) const {
  CString key = keyName ? keyName : L"";
  for (INT_PTR i = 0; i < m_arrExtensions.GetSize(); ++i) {
    const CUIExtension* record = m_arrExtensions[i];
    // The first match in load order wins, so a page name shared by two libraries resolves to the
    // earlier one unless a key picks a library.
    if (!key.IsEmpty() && !IsSameLibrary(record->m_strKeyName, key)) continue;
    for (INT_PTR w = 0; w < record->m_arrWindows.GetSize(); ++w) {
      IUIExtensionWindow* window = record->m_arrWindows[w];
      if (window && CString(window->GetName()).CompareNoCase(pageName) == 0) return window;
    }
  }
  return nullptr;
}

void CUIExtensionMgr::SetDisplayPages(LPCWSTR pageList) {
  m_vecDisplayed.clear();
  CString text = pageList ? pageList : L"";
  int start = 0;
  for (;;) {
    // Items are separated by commas. Each item is "page" or "page|library"; pieces after the
    // second are ignored, and an empty item finds nothing.
    int end = text.Find(L',', start);
    CString item = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
    CStringArray pieces = TrimmedPieces(item, L'|');
    IUIExtensionWindow* window = nullptr;
    if (pieces.GetSize() == 1)
      window = FindWindow(pieces[0], L"");
    else if (pieces.GetSize() >= 2)
      window = FindWindow(pieces[0], pieces[1]);
    // A page named twice is displayed once.
    if (window && !IsDisplayed(window)) m_vecDisplayed.push_back(window);
    if (end < 0) break;
    start = end + 1;
  }
  // Every window object not on the list that still has a live window then has its window
  // destroyed. The objects themselves are kept.
  int total = GetWindowCount();
  for (int n = 0; n < total; ++n) {
    CString key;
    IUIExtensionWindow* window = GetWindowByIndex(n, key);
    if (window && !IsDisplayed(window) && ::IsWindow(window->GetHwnd())) window->DestroyWindow();
  }
}

BOOL CUIExtensionMgr::IsDisplayed(IUIExtensionWindow* window) const {
  for (IUIExtensionWindow* shown : m_vecDisplayed)
    if (shown == window) return TRUE;
  return FALSE;
}
