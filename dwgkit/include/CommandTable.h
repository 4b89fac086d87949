// A module's command table: its command descriptors in their order, and the module whose
// resources hold their icons (its handle is what the host keeps as the commands' resources).
// The table refuses what would make its commands ambiguous or its buttons blank.
#pragma once

#include <vector>

#include <win/Platform.h>

#include "CommandDescriptor.h"

class AFX_EXT_CLASS CCommandTable {
 public:
  explicit CCommandTable(HINSTANCE hModule = nullptr) : m_hModule(hModule) {}

  // Adds a command at the end. Refused, with the reason in the error buffer (260 characters,
  // may be null): an empty global name; a global or local name that another command of the table
  // already has as either name (compared without case, as the host compares them); an icon id
  // that the module's resources do not hold.
  bool Add(const CCommandDescriptor& command, LPTSTR lpszError = nullptr);
  // Adds the rows in order, stopping at the first refused one.
  bool Add(const CCommandDescriptor* rows, int nCount, LPTSTR lpszError = nullptr);

  // The command with that global or local name (without case); null when there is none.
  const CCommandDescriptor* Find(LPCTSTR lpszName) const;

  int GetCount() const { return static_cast<int>(m_commands.size()); }
  const CCommandDescriptor& GetAt(int nIndex) const { return m_commands[nIndex]; }
  HINSTANCE GetModule() const { return m_hModule; }

 private:
  HINSTANCE m_hModule;
  std::vector<CCommandDescriptor> m_commands;
};
