// What a command id of the top-bar menus stands for: the menu item it was given to (its text,
// the text of the item or button whose menu holds it, the button), the item's own command and
// prompt, and its icon.
#pragma once

#include <win/Platform.h>

struct CTopButtonRecord {
  CString strText;
  CString strParentText;
  CString strButtonName;
  CString strCommand;
  CString strPrompt;
  HBITMAP hIcon = nullptr;
};
