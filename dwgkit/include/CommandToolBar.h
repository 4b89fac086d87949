// The buttons of a tool bar built from commands: for each bound id, the icon, the tip and the
// command a click sends to the host (CCommandBindings::Run). The window system has no tool bar
// control of its own; a bar that shows buttons takes this list.
#pragma once

#include <vector>

#include "CommandBindings.h"

class AFX_EXT_CLASS CCommandToolBar : public CCommandBindings {
 public:
  struct Button {
    UINT id;
    UINT icon;  // resource id in the command table's module; 0: none
    CString tip;
    CString command;  // the name sent to the host
  };
  // The buttons in the order they were bound.
  std::vector<Button> GetButtons() const;
};
