/*
 * Shows the shell's folder picker, opening at the folder passed in through strFolder, and replaces
 * strFolder only when the user picks an item that has a file-system path; a cancel or a virtual
 * item leaves it as it was and returns false.
 */
#include "GalleryFolderBrowser.h"

#include <ui/ShlObj.h>
#include <ui/Wnd.h>

namespace {

// Selects the starting folder once the browser has filled its tree.
int CALLBACK SelectStart(HWND hBrowser, UINT uMsg, LPARAM, LPARAM lpData) {
  if (uMsg == BFFM_INITIALIZED && lpData) SendMessage(hBrowser, BFFM_SETSELECTION, TRUE, lpData);
  return 0;
}

}  // namespace

namespace GalleryFolderBrowser {

bool Browse(CWnd* pOwner, LPCTSTR lpszTitle, CString& strFolder) {
  TCHAR szDisplayName[MAX_PATH] = _T("");
  const CString strStart = strFolder;
  BROWSEINFO bi = {};
  bi.hwndOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
  bi.pszDisplayName = szDisplayName;
  bi.lpszTitle = lpszTitle;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = SelectStart;
  // The picker gets a pointer into strStart, a local copy that lives until the modal call returns;
  // an empty start passes 0, so SelectStart sets no selection.
  bi.lParam = strStart.IsEmpty() ? 0 : reinterpret_cast<LPARAM>(strStart.GetString());
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  if (!pidl) return false;
  TCHAR szPath[MAX_PATH] = _T("");
  const BOOL bPath = SHGetPathFromIDList(pidl, szPath);
  // The item list is freed before the path result is checked, so it is released on both the
  // success and failure paths.
  CoTaskMemFree(pidl);
  if (!bPath || !szPath[0]) return false;
  strFolder = szPath;
  return true;
}

}  // namespace GalleryFolderBrowser
