/*
 * Menu wrapper functions: FromHandle hands out a process-lifetime wrapper per menu handle that
 * detaches rather than destroys it, and LoadMenuW takes the numbered resource from whichever
 * module holds it.
 */
#include <ui/Menu.h>

#include <ui/Resources.h>
#include <ui/WinApp.h>

#include "framework/TemporaryWrappers.h"

CMenu* CMenu::FromHandle(HMENU menu) {
  return menu ? ktn::ui::detail::TemporaryWrapper<ktn::ui::detail::Unowned<CMenu>>(menu) : nullptr;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }

BOOL CMenu::LoadMenuW(UINT id) {
  LPCWSTR name = MAKEINTRESOURCEW(id);
  return Attach(::LoadMenuW(AfxFindResourceHandle(name, RT_MENU), name));
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const {
  wchar_t buf[512] = L"";
  int n = ::GetMenuStringW(m_hMenu, id, buf, 512, flags);
  text = buf;
  return n;
}
