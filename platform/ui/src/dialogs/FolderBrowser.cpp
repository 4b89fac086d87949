// The shell's folder browser: a dialog of the window system with a title, an optional status
// line, a tree of folders read branch by branch as it opens, and OK and Cancel. Item lists are
// blocks of the task allocator that hold the folder's path text.
#include <ui/CommCtrl.h>
#include <ui/Modal.h>
#include <ui/Resources.h>
#include <ui/ShlObj.h>

#include <win/CodePage.h>
#include <win/FileSystem.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- item lists ---------------------------------------------------------------------------

// An item list here: this header, then the path's characters and a terminating zero.
struct ListHeader {
  // Every block that MakeList writes carries this tag, and PathOfList checks it before it reads
  // any text, so a pointer to any other kind of block is treated as no list.
  unsigned mark;
  // The number of characters in the path, without the terminating zero.
  unsigned length;
};
// MakeList writes this value into every block and PathOfList requires it; a block whose first
// field holds anything else is treated as no list.
constexpr unsigned kListMark = 0x4C444950;

// Allocates the header and then the path with its zero. For example, "C:\" (3 characters) takes
// sizeof(ListHeader) + 4 * sizeof(wchar_t) bytes. Returns null when the allocation fails. The
// caller owns the block and frees it with CoTaskMemFree or ILFree.
PIDLIST_ABSOLUTE MakeList(const std::wstring& path) {
  const size_t bytes = sizeof(ListHeader) + (path.size() + 1) * sizeof(wchar_t);
  auto* header = static_cast<ListHeader*>(CoTaskMemAlloc(bytes));
  if (!header) return nullptr;
  header->mark = kListMark;
  header->length = static_cast<unsigned>(path.size());
  // Copying size() + 1 characters brings the terminating zero along, and PathOfList's callers
  // depend on that zero.
  std::wmemcpy(reinterpret_cast<wchar_t*>(header + 1), path.c_str(), path.size() + 1);
  return reinterpret_cast<PIDLIST_ABSOLUTE>(header);
}

// The returned text lies inside the list's own block, so it is valid only while the list is. A
// null pointer, or a block without the tag, gives null.
const wchar_t* PathOfList(PCIDLIST_ABSOLUTE list) {
  auto* header = reinterpret_cast<const ListHeader*>(list);
  if (!header || header->mark != kListMark) return nullptr;
  return reinterpret_cast<const wchar_t*>(header + 1);
}

// ---- folders ------------------------------------------------------------------------------

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Adds a separator only when the folder does not already end in one. For example, "C:\" +
// "Windows" gives "C:\Windows", and "C:\Windows" + "*" gives "C:\Windows\*".
std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  return !folder.empty() && IsSeparator(folder.back()) ? folder + name : folder + L"\\" + name;
}

// False both for a missing path and for a file. The browser uses this to notice a folder that has
// gone since its branch was read.
bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folders in a folder as a person sees them: hidden, system and dot folders left out,
// sorted without regard to case.
std::vector<std::wstring> SubFolders(const std::wstring& path) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Join(path, L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    // The leading-dot test drops "." and ".." along with every other dot-named folder.
    if (name.empty() || name[0] == L'.') continue;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  // Compares without regard to case first. Names equal in that order fall back to the
  // case-sensitive order, so "abc" and "ABC" always sort the same way and the sort gets a strict
  // ordering.
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    const int folded = _wcsicmp(a.c_str(), b.c_str());
    return folded ? folded < 0 : a < b;
  });
  return names;
}

// The drives: C:, and every other letter the environment gives a folder.
std::vector<wchar_t> Drives() {
  // Only whether each KTN_DRIVE_ variable exists matters; its value is never read here.
  std::vector<wchar_t> letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string variable = std::string("KTN_DRIVE_") + letter;
    if (letter == 'C' || std::getenv(variable.c_str())) letters.push_back(static_cast<wchar_t>(letter));
  }
  return letters;
}

// ---- the dialog ---------------------------------------------------------------------------

struct Folder {
  // The full path on disk, which is what is listed, tested and handed back.
  std::wstring path;
  // The text shown for the item in the tree.
  std::wstring name;
  // Set once the item's children have been inserted; ReadAgain clears it to force another listing.
  bool read = false;
};

// State shared by SHBrowseForFolderW and BrowserProc through DWLP_USER. It owns the Folder objects
// whose raw pointers the tree items carry as lParam, and it holds the list handed back on OK.
struct Browser {
  BROWSEINFOW* info = nullptr;
  HWND dialog = nullptr;
  HWND tree = nullptr;
  // unique_ptr keeps each Folder at a fixed address as the vector grows, so the pointers stored in
  // tree items stay valid. Folders of deleted items are kept until the browser ends.
  std::vector<std::unique_ptr<Folder>> folders;
  PIDLIST_ABSOLUTE result = nullptr;

  // Forwards to the caller's callback, with the caller's lParam, only when a callback was given.
  void Tell(UINT message, LPARAM value) {
    if (info->lpfn) info->lpfn(dialog, message, value, info->lParam);
  }

  // Returns null for a null item or when the tree cannot report the item.
  Folder* Of(HTREEITEM item) {
    if (!item) return nullptr;
    TVITEMW tv{};
    tv.mask = TVIF_HANDLE | TVIF_PARAM;
    tv.hItem = item;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
    return reinterpret_cast<Folder*>(tv.lParam);
  }
  HTREEITEM Next(HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM Selected() { return Next(nullptr, TVGN_CARET); }

  // The Folder is stored before the item exists, so the item's lParam can point at it.
  HTREEITEM Insert(HTREEITEM parent, const std::wstring& path, const std::wstring& name) {
    folders.push_back(std::make_unique<Folder>(Folder{path, name}));
    TVINSERTSTRUCTW is{};
    is.hParent = parent ? parent : TVI_ROOT;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    is.item.pszText = const_cast<LPWSTR>(name.c_str());
    is.item.lParam = reinterpret_cast<LPARAM>(folders.back().get());
    // Listing the folder once here makes the expand button show only on folders that hold visible
    // subfolders. The cost is that reading a branch also lists each child's directory.
    is.item.cChildren = SubFolders(path).empty() ? 0 : 1;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&is)));
  }

  void SetHasChildren(HTREEITEM item, bool has) {
    TVITEMW tv{};
    tv.mask = TVIF_HANDLE | TVIF_CHILDREN;
    tv.hItem = item;
    tv.cChildren = has ? 1 : 0;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  }

  // The folders below the item, read once.
  void Read(HTREEITEM item) {
    // Nothing happens for items without a Folder or already read, so repeated expansions do not
    // insert duplicate children.
    Folder* folder = Of(item);
    if (!folder || folder->read) return;
    folder->read = true;
    const std::vector<std::wstring> names = SubFolders(folder->path);
    for (const std::wstring& name : names) Insert(item, Join(folder->path, name), name);
    // Sets the button from what was actually found, since the folder may have been emptied after
    // Insert counted its children.
    SetHasChildren(item, !names.empty());
  }

  // The folders below the item, read again from the disk.
  void ReadAgain(HTREEITEM item) {
    while (HTREEITEM child = Next(item, TVGN_CHILD)) SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    // Clearing the flag is what makes the following Read list the disk again and not return at
    // once.
    if (Folder* folder = Of(item)) folder->read = false;
    Read(item);
  }

  // A null item clears the selection; only a real item is scrolled into view.
  void Select(HTREEITEM item) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    if (item) SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  }

  // The item's folder has gone: the tree is read again from the nearest folder above it that
  // still exists, and that folder is selected.
  void RecoverFrom(HTREEITEM item) {
    // Top-level items have no parent. So when the gone folder's whole chain up to the top is
    // missing, the loop ends with null and the selection is cleared.
    HTREEITEM above = Next(item, TVGN_PARENT);
    while (above && !IsFolder(Of(above)->path)) above = Next(above, TVGN_PARENT);
    if (!above) {
      Select(nullptr);
      return;
    }
    ReadAgain(above);
    Select(above);
  }

  // The child of the item named by the piece: the exact name first, then one that differs only
  // by case. A child whose folder has gone sends the item to the disk again.
  HTREEITEM Child(HTREEITEM item, const std::wstring& piece) {
    // Two passes. The first looks through the children already in the tree. If the match found
    // there points at a folder that no longer exists, the parent is read again once and the search
    // repeats. A second stale match gives null.
    Read(item);
    for (int pass = 0; pass < 2; ++pass) {
      HTREEITEM exact = nullptr, folded = nullptr;
      for (HTREEITEM c = Next(item, TVGN_CHILD); c; c = Next(c, TVGN_NEXT)) {
        const std::wstring& name = Of(c)->name;
        if (name == piece) exact = c;
        // Only the first case-insensitive match is kept, while a later exact match still replaces
        // an earlier one.
        if (!folded && _wcsicmp(name.c_str(), piece.c_str()) == 0) folded = c;
      }
      HTREEITEM found = exact ? exact : folded;
      if (!found || IsFolder(Of(found)->path)) return found;
      ReadAgain(item);
    }
    return nullptr;
  }

  // The top item under which the path lies, and the rest of the path after it.
  HTREEITEM Top(const std::wstring& path, std::wstring& rest) {
    // Each top path loses its trailing separators, then is compared case-insensitively with the
    // start of the path. The match must end at a separator or at the end. For example, top "C:\"
    // becomes "C:", and "c:\Users\x" gives rest "\Users\x", while "C:x" is passed over.
    for (HTREEITEM top = Next(nullptr, TVGN_ROOT); top; top = Next(top, TVGN_NEXT)) {
      std::wstring start = Of(top)->path;
      while (!start.empty() && IsSeparator(start.back())) start.pop_back();
      if (path.size() < start.size() || _wcsnicmp(path.c_str(), start.c_str(), start.size()) != 0) continue;
      if (path.size() > start.size() && !IsSeparator(path[start.size()])) continue;
      rest = path.substr(start.size());
      return top;
    }
    return nullptr;
  }

  // Selects the folder of the path, or the nearest one above it that exists.
  void SelectPath(const std::wstring& path) {
    // Walks the rest one piece at a time, skipping runs of separators. It stops at the first piece
    // that has no child, so "C:\Users\missing" selects Users.
    std::wstring rest;
    HTREEITEM item = Top(path, rest);
    if (!item) return;
    size_t at = 0;
    while (at < rest.size()) {
      while (at < rest.size() && IsSeparator(rest[at])) ++at;
      size_t end = at;
      while (end < rest.size() && !IsSeparator(rest[end])) ++end;
      // Reached only when the rest ends in separators, as in "C:\Users\".
      if (end == at) break;
      HTREEITEM child = Child(item, rest.substr(at, end - at));
      if (!child) break;
      item = child;
      at = end;
    }
    Select(item);
  }

  void FillTop() {
    // Only a root made by MakeList (or ILCreateFromPathW) is honoured; any other root falls
    // through to the drive list.
    if (const wchar_t* root = PathOfList(info->pidlRoot)) {
      // Trailing separators are stripped while at least one character remains, then the last piece
      // is taken as the name. "D:\Work\" shows as "Work"; "C:\" shows as "C:" because it has no
      // piece after a separator.
      std::wstring path = root, name = path;
      while (name.size() > 1 && IsSeparator(name.back())) name.pop_back();
      const size_t slash = name.find_last_of(L"\\/");
      if (slash != std::wstring::npos && slash + 1 < name.size()) name = name.substr(slash + 1);
      HTREEITEM top = Insert(nullptr, path, name);
      Read(top);
      SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
      return;
    }
    // The drive items are inserted unread, and their children are listed only when first expanded.
    for (wchar_t letter : Drives()) {
      const std::wstring path = std::wstring(1, letter) + L":\\";
      Insert(nullptr, path, L"本地磁盘 (" + std::wstring(1, letter) + L":)");
    }
  }

  void OnSelectionChanged(HTREEITEM item) {
    // OK follows the selection; the caller's callback can still change it afterwards with
    // BFFM_ENABLEOK.
    EnableWindow(GetDlgItem(dialog, IDOK), item != nullptr);
    Folder* folder = Of(item);
    // The list given to the callback lives only for the call and is freed right after it; a
    // callback must copy anything it keeps.
    PIDLIST_ABSOLUTE list = folder ? MakeList(folder->path) : nullptr;
    Tell(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    CoTaskMemFree(list);
  }

  // FALSE lets the branch open; a branch whose folder has gone stays shut.
  BOOL OnExpanding(HTREEITEM item) {
    // Under TVN_ITEMEXPANDING, FALSE lets the branch open and TRUE cancels it.
    Folder* folder = Of(item);
    if (!folder) return FALSE;
    if (!IsFolder(folder->path)) {
      RecoverFrom(item);
      return TRUE;
    }
    Read(item);
    return FALSE;
  }

  void OnOK() {
    // With nothing selected, or a selection lacking a Folder, OK does nothing.
    HTREEITEM item = Selected();
    Folder* folder = Of(item);
    if (!folder) return;
    // A folder that has gone keeps the dialog open and moves the selection to the nearest one
    // above it that still exists.
    if (!IsFolder(folder->path)) {
      RecoverFrom(item);
      return;
    }
    // A second OK before the loop has ended answers the folder selected last.
    CoTaskMemFree(result);
    // The previous result is freed before this one replaces it, so only the last OK's list is
    // handed back.
    result = MakeList(folder->path);
    // Copies at most MAX_PATH - 1 characters and always ends them with a zero, so the caller's
    // buffer must hold MAX_PATH characters.
    if (info->pszDisplayName) {
      std::wcsncpy(info->pszDisplayName, folder->name.c_str(), MAX_PATH - 1);
      info->pszDisplayName[MAX_PATH - 1] = 0;
    }
    EndDialog(dialog, IDOK);
  }
};

// A dialog procedure returns a message's result through DWLP_MSGRESULT; the TRUE it returns says
// the message was handled.
INT_PTR Answer(HWND dialog, LRESULT value) {
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR CALLBACK BrowserProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Before WM_INITDIALOG nothing is stored yet, so the pointer is null and those messages go
  // unhandled.
  auto* browser = reinterpret_cast<Browser*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    // lParam is the Browser that SHBrowseForFolderW created on its stack; it outlives the modal
    // loop.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    browser = reinterpret_cast<Browser*>(lParam);
    browser->dialog = dialog;
    browser->tree = GetDlgItem(dialog, ktn::ui::kFolderBrowserTree);
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    browser->FillTop();
    // Sent after the tree is filled, so the callback can already select a path with
    // BFFM_SETSELECTIONW.
    browser->Tell(BFFM_INITIALIZED, 0);
    return TRUE;
  }
  if (!browser) return FALSE;
  switch (msg) {
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
      if (!nm || static_cast<int>(nm->hdr.idFrom) != ktn::ui::kFolderBrowserTree) return FALSE;
      if (nm->hdr.code == TVN_SELCHANGEDW) {
        browser->OnSelectionChanged(nm->itemNew.hItem);
        return TRUE;
      }
      if (nm->hdr.code == TVN_ITEMEXPANDINGW && nm->action == TVE_EXPAND)
        return Answer(dialog, browser->OnExpanding(nm->itemNew.hItem));
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        browser->OnOK();
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case BFFM_SETSELECTIONW:
      // A nonzero wParam means lParam is path text; zero means it is an item list, and lists not
      // made by MakeList are ignored.
      if (wParam) {
        if (lParam) browser->SelectPath(reinterpret_cast<LPCWSTR>(lParam));
      } else if (const wchar_t* path = PathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam))) {
        browser->SelectPath(path);
      }
      return TRUE;
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(dialog, IDOK), lParam != 0);
      return TRUE;
    case BFFM_SETSTATUSTEXTW:
      SetDlgItemTextW(dialog, ktn::ui::kFolderBrowserStatus, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"");
      return TRUE;
    default:
      break;
  }
  // When nobody answers the dialog, the title goes to standard error and the browser ends as if
  // cancelled.
  if (msg == ktn::ui::UnansweredMessage()) {
    const wchar_t* title = browser->info->lpszTitle ? browser->info->lpszTitle : L"";
    std::fprintf(stderr, "[浏览文件夹] %s\n", CodePage::ToUtf8(title).c_str());
    EndDialog(dialog, IDCANCEL);
    return Answer(dialog, TRUE);
  }
  return FALSE;
}

}  // namespace

// A zero size still allocates a byte, so a successful call never returns null.
LPVOID CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }

void CoTaskMemFree(LPVOID memory) { std::free(memory); }

void ILFree(PIDLIST_RELATIVE pidl) { CoTaskMemFree(pidl); }

// Null or empty text gives null. The path is stored without checking that it exists.
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) { return path && *path ? MakeList(path) : nullptr; }

// The buffer is taken to hold MAX_PATH characters. It is emptied first, so every failure leaves an
// empty string, and paths of MAX_PATH characters or more fail.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path) {
  if (!path) return FALSE;
  path[0] = 0;
  const wchar_t* text = PathOfList(pidl);
  if (!text) return FALSE;
  const size_t length = std::wcslen(text);
  if (length >= MAX_PATH) return FALSE;
  std::wmemcpy(path, text, length + 1);
  return TRUE;
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info) {
  if (!info) return nullptr;
  const bool status = (info->ulFlags & BIF_STATUSTEXT) != 0;
  // The status line adds 10 dialog units, pushing down the tree and the buttons.
  const short treeTop = status ? 42 : 32;
  ktn::ui::DialogTemplate tpl{0,
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                              0,
                              0,
                              0,
                              212,
                              static_cast<short>(treeTop + 176),
                              L"浏览文件夹",
                              nullptr,
                              9,
                              {}};
  // SS_NOPREFIX shows an '&' in the caller's title as itself.
  tpl.items.push_back({L"Static", info->lpszTitle ? info->lpszTitle : L"", ktn::ui::kFolderBrowserTitle,
                       WS_VISIBLE | SS_NOPREFIX, 0, 10, 8, 192, 20});
  if (status)
    tpl.items.push_back(
        {L"Static", L"", ktn::ui::kFolderBrowserStatus, WS_VISIBLE | SS_NOPREFIX, 0, 10, 30, 192, 10});
  tpl.items.push_back({L"SysTreeView32", L"", ktn::ui::kFolderBrowserTree,
                       WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                           TVS_SHOWSELALWAYS,
                       0, 10, treeTop, 192, 150});
  // The buttons sit right-aligned under the tree: Cancel ends at 152 + 50 = 202, which is the
  // tree's right edge (10 + 192).
  tpl.items.push_back({L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 98,
                       static_cast<short>(treeTop + 156), 50, 14});
  tpl.items.push_back({L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 152,
                       static_cast<short>(treeTop + 156), 50, 14});
  Browser browser;
  browser.info = info;
  const INT_PTR answer =
      DialogBoxIndirectParamW(nullptr, &tpl, info->hwndOwner, BrowserProc, reinterpret_cast<LPARAM>(&browser));
  // Cancel, closing and a failed dialog all discard any result. On IDOK the caller owns the list
  // and frees it with CoTaskMemFree or ILFree.
  if (answer != IDOK) {
    CoTaskMemFree(browser.result);
    return nullptr;
  }
  return browser.result;
}
