// One command of a module as the host and the module's windows know it: its names, its command
// group and flags, the texts a person reads (the prompt of a menu item, the tip of a button), the
// icon of its buttons and the function it runs. The module's command table holds one per command;
// the host's registration, the panel buttons, the menus and the tool bars are all built from it,
// and every one of them runs the command the same way: by sending its name to the host.
#pragma once

#include <win/Platform.h>

#include "cad/AcEdCommandStack.h"

struct AFX_EXT_CLASS CCommandDescriptor {
  // The name the host knows the command by in every language.
  CString globalName;
  // The name a user types; empty: the global name.
  CString localName;
  // The command group the host registers it under (the suite's modules share "OV").
  CString group = L"OV";
  // The host's command flags (ACRX_CMD::kTRANSPARENT, kUSEPICKSET...).
  int flags = ACRX_CMD::kMODAL;
  // The function the host runs. None: the command belongs to another module, which registers it;
  // this module only shows it and sends it to the host.
  AcRxFunctionPtr handler = nullptr;
  // The text of the command's menu item; empty: the item shows the local name.
  CString prompt;
  // The tip of the command's panel and tool bar buttons.
  CString tip;
  // The resource id of its icon in the module's resources; 0: no icon.
  UINT icon = 0;
  // The command starts by asking for a selection in the drawing: whoever sends it from a window
  // gives the drawing view the keyboard focus, so the selection prompt has it.
  bool selectsFirst = false;

  // The local name, or the global name when the command has no local name of its own.
  CString GetLocalName() const;
  // What a menu item of the command shows.
  CString GetMenuText() const;
  // Whether this module registers the command with the host.
  bool IsRegisteredHere() const { return handler != nullptr; }
  // Sends the command to the host's command line as a user typing its name does (a command in
  // progress is cancelled first); then the drawing view gets the focus when the command selects
  // first. The host's status of sending.
  Acad::ErrorStatus SendToHost() const;
};
