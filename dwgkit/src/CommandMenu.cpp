/*
 * A popup menu that gets one string item, showing the command's menu text, for each successful
 * binding.
 */
#include "CommandMenu.h"

CCommandMenu::CCommandMenu() { m_menu.CreatePopupMenu(); }

bool CCommandMenu::Bind(UINT nId, const CCommandTable& table, LPCTSTR lpszName, LPTSTR lpszError) {
  if (!CCommandBindings::Bind(nId, table, lpszName, lpszError)) return false;
  m_menu.AppendMenu(MF_STRING, nId, CommandOf(nId)->GetMenuText());
  return true;
}
