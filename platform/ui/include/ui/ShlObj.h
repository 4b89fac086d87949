// The shell's folder browser: SHBrowseForFolderW shows a modal dialog with a tree of folders
// (the drives, C: and every drive given a folder by KTN_DRIVE_<letter>, and the folders below
// them, read when a branch opens) and answers an item list naming the folder chosen, or null
// when the browser was cancelled. SHGetPathFromIDListW gives the list's path ("C:\" for a drive,
// "C:\a\b" below it); the caller frees the list with CoTaskMemFree (or ILFree).
//
// The owner's callback hears BFFM_INITIALIZED once the tree is filled and BFFM_SELCHANGED with
// the list of every new selection (the browser frees it). While the browser is open it takes
// BFFM_SETSELECTIONW (wParam TRUE: lParam is a path text; FALSE: an item list),
// BFFM_ENABLEOK and BFFM_SETSTATUSTEXTW. A folder that no longer exists is never answered: a
// path to select that has vanished selects the nearest folder above it that still exists, and
// OK on a folder deleted while the browser was open reads the tree again from the nearest
// existing folder above it, selects that one and keeps the browser open.
//
// Headless, a browser no one answers is cancelled; its title goes to standard error. Tests
// answer it as they answer other modal windows: the browser is a "#32770" dialog whose tree is
// the control ktn::ui::kFolderBrowserTree; sending it BFFM_SETSELECTIONW and then WM_COMMAND IDOK picks
// a folder, WM_COMMAND IDCANCEL cancels.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

// An item list: opaque here; made by the browser, freed by CoTaskMemFree or ILFree.
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef ITEMIDLIST* PIDLIST_RELATIVE;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // null: the drives
  LPWSTR pszDisplayName;       // MAX_PATH characters: the chosen folder's name
  LPCWSTR lpszTitle;           // the text above the tree
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;  // handed to lpfn as lpData
  int iImage;
};
typedef BROWSEINFOW* LPBROWSEINFOW;
typedef BROWSEINFOW BROWSEINFO;
typedef LPBROWSEINFOW LPBROWSEINFO;

// Flags. Every folder of the tree is a file-system folder, so BIF_RETURNONLYFSDIRS holds
// whether asked or not; BIF_STATUSTEXT shows the status line under the title.
#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_NONEWFOLDERBUTTON 0x00000200

// To the callback.
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
// To the browser.
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONW (WM_USER + 103)
#define BFFM_SETSTATUSTEXTW (WM_USER + 104)
#define BFFM_SETSELECTION BFFM_SETSELECTIONW
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTW

namespace ktn::ui {
// The browser's controls.
constexpr int kFolderBrowserTree = 0x3741;
constexpr int kFolderBrowserTitle = 0x3742;
constexpr int kFolderBrowserStatus = 0x3743;
}  // namespace ktn::ui

KTN_UI_API PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);
// FALSE (and an empty text) for a null list or a path of MAX_PATH characters or more; path
// holds MAX_PATH characters.
KTN_UI_API BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR path);
// The list of a folder's path, or null for an empty path; freed by CoTaskMemFree.
KTN_UI_API PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
KTN_UI_API void ILFree(PIDLIST_RELATIVE pidl);
// The task allocator that hands out what the shell answers.
KTN_UI_API LPVOID CoTaskMemAlloc(SIZE_T bytes);
KTN_UI_API void CoTaskMemFree(LPVOID memory);

#define SHBrowseForFolder SHBrowseForFolderW
#define SHGetPathFromIDList SHGetPathFromIDListW
#define ILCreateFromPath ILCreateFromPathW
