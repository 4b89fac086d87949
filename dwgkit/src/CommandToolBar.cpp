/*
 * Builds one button description for each bound command, in binding order, from its id, icon, tip
 * and local name.
 */
#include "CommandToolBar.h"

std::vector<CCommandToolBar::Button> CCommandToolBar::GetButtons() const {
  std::vector<Button> buttons;
  for (int i = 0; i < GetCount(); ++i) {
    const CCommandDescriptor& command = GetCommandAt(i);
    buttons.push_back({GetIdAt(i), command.icon, command.tip, command.GetLocalName()});
  }
  return buttons;
}
