// A module's commands in the host's command stack: registered from its command table when the
// host loads the module, removed again when it unloads it. Only what this registration added is
// removed, so modules sharing the command group "OV" keep theirs.
#pragma once

#include <vector>

#include <win/Platform.h>

#include "CommandTable.h"

class AFX_EXT_CLASS CHostCommandRegistration {
 public:
  // Registers, in table order, every command of the table that the module runs itself (those with
  // a handler): its group, global and local name, flags and function, no UI context, no
  // local-name resource, the table's module as resource handle. A command the host refuses (it
  // already has a command of that name) is left out and named in the error buffer (260
  // characters, may be null); the result is then false, and the others stay registered. What an
  // earlier Register of this object added is removed first.
  bool Register(const CCommandTable& table, LPTSTR lpszError = nullptr);
  // Removes from the host every command that Register added.
  void Unregister();

  // The commands registered, in their order.
  const std::vector<CCommandDescriptor>& GetRegistered() const { return m_registered; }

 private:
  std::vector<CCommandDescriptor> m_registered;
};
