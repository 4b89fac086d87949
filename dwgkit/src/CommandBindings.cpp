/*
 * Maps window command ids to descriptors found in a command table, and runs a bound command by
 * sending it to the host. Bind refuses id 0, an id that is already bound and a name the table
 * lacks, and writes the reason into the caller's buffer.
 */
#include "CommandBindings.h"

#include "CommandErrorText.h"

bool CCommandBindings::Bind(UINT nId, const CCommandTable& table, LPCTSTR lpszName, LPTSTR lpszError) {
  if (nId == 0) {
    CommandErrorText::Set(lpszError, L"命令 %s 没有窗口编号。", lpszName ? lpszName : L"");
    return false;
  }
  if (CommandOf(nId)) {
    CommandErrorText::Set(lpszError, L"编号 %u 已用于命令 %s。", nId, CommandOf(nId)->globalName.GetString());
    return false;
  }
  const CCommandDescriptor* command = table.Find(lpszName);
  if (!command) {
    CommandErrorText::Set(lpszError, L"命令表中没有命令 %s。", lpszName ? lpszName : L"");
    return false;
  }
  m_bindings.push_back({nId, *command});
  return true;
}

// A linear scan that returns the first match; ids stay unique because Bind refuses one that is
// already taken.
const CCommandDescriptor* CCommandBindings::CommandOf(UINT nId) const {
  for (const Binding& binding : m_bindings)
    if (binding.id == nId) return &binding.command;
  return nullptr;
}

bool CCommandBindings::Run(UINT nId) const {
  const CCommandDescriptor* command = CommandOf(nId);
  if (!command) return false;
  command->SendToHost();
  return true;
}
