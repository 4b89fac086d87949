// A pop-up menu built from commands: each bound id is an item that shows its command's menu text.
// The menu's owner hands the id of a picked item (the command message it receives) to Run, which
// sends the command to the host as the panel buttons and tool bars do.
#pragma once

#include <ui/Menu.h>

#include "CommandBindings.h"

class AFX_EXT_CLASS CCommandMenu : public CCommandBindings {
 public:
  // Makes the empty pop-up menu.
  CCommandMenu();

  // Binds as CCommandBindings::Bind does and appends the item: the command's menu text
  // (CCommandDescriptor::GetMenuText) under the id.
  bool Bind(UINT nId, const CCommandTable& table, LPCTSTR lpszName, LPTSTR lpszError = nullptr) override;

  CMenu& GetMenu() { return m_menu; }

 private:
  CMenu m_menu;
};
