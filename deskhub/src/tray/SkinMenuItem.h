#pragma once

#include <win/String.h>

#include <vector>

// One entry of the skinned tray menu: its label (the text "Line" makes a
// separator), its icons, the command it sends, and sub-entries that open a
// sub-menu instead.
struct SkinMenuItem {
  CString text;
  CString icon;
  CString hotIcon;
  int commandId = 0;
  std::vector<SkinMenuItem> subItems;

  bool IsSeparator() const { return text == L"Line"; }
};
