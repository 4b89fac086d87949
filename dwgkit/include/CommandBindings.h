// Window ids (of a dialog's controls, a menu's items, a tool bar's buttons) bound to commands of
// a command table. A click on a bound id runs its command through the host, whichever window the
// click came from.
#pragma once

#include <vector>

#include <win/Platform.h>

#include "CommandTable.h"

class AFX_EXT_CLASS CCommandBindings {
 public:
  virtual ~CCommandBindings() = default;

  // Binds the id to the command of the table with that global or local name. Refused, with the
  // reason in the error buffer (260 characters, may be null): the id 0, an id already bound, a
  // name the table does not hold.
  virtual bool Bind(UINT nId, const CCommandTable& table, LPCTSTR lpszName, LPTSTR lpszError = nullptr);

  // The command bound to the id; null when there is none.
  const CCommandDescriptor* CommandOf(UINT nId) const;
  // Sends the command bound to the id to the host (CCommandDescriptor::SendToHost); false when
  // the id is bound to none.
  bool Run(UINT nId) const;

  int GetCount() const { return static_cast<int>(m_bindings.size()); }
  UINT GetIdAt(int nIndex) const { return m_bindings[nIndex].id; }
  const CCommandDescriptor& GetCommandAt(int nIndex) const { return m_bindings[nIndex].command; }

 private:
  struct Binding {
    UINT id;
    CCommandDescriptor command;
  };
  std::vector<Binding> m_bindings;
};
