// Answering the shell's folder browser in tests, from a modal responder: tell the browser from
// other modal windows, read its title, pick a folder or cancel, by the messages a program or a
// person would send it.
#pragma once

#include <ui/CommCtrl.h>
#include <ui/ShlObj.h>

#include <string>

namespace ktn::testing {

// True when the modal window is a folder browser.
inline bool IsFolderBrowser(HWND window) {
  wchar_t name[16] = L"";
  GetClassNameW(window, name, 16);
  HWND tree = GetDlgItem(window, ktn::ui::kFolderBrowserTree);
  wchar_t treeName[32] = L"";
  if (tree) GetClassNameW(tree, treeName, 32);
  return std::wstring(name) == L"#32770" && std::wstring(treeName) == L"SysTreeView32";
}

// The text above the tree (the caller's title).
inline std::wstring FolderBrowserTitle(HWND browser) {
  wchar_t text[512] = L"";
  GetDlgItemTextW(browser, ktn::ui::kFolderBrowserTitle, text, 512);
  return text;
}

// Selects the folder (or the nearest one above it that exists) and presses OK.
inline void PickFolder(HWND browser, const std::wstring& path) {
  SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
  SendMessageW(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

inline void CancelFolderBrowser(HWND browser) {
  SendMessageW(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace ktn::testing
