/*
 * Registers a table's commands with the host and remembers the ones it added, so Unregister
 * removes exactly those. Register first drops any earlier registration and skips descriptors not
 * registered here. It carries on past refusals and returns false if any command was refused or
 * there is no stack; the error text then describes the first refusal.
 */
#include "HostCommandRegistration.h"

#include "CommandErrorText.h"

bool CHostCommandRegistration::Register(const CCommandTable& table, LPTSTR lpszError) {
  Unregister();
  AcEdCommandStack* stack = acedRegCmds();
  if (!stack) {
    CommandErrorText::Set(lpszError, L"没有可注册命令的CAD程序。");
    return false;
  }
  bool ok = true;
  for (int i = 0; i < table.GetCount(); ++i) {
    const CCommandDescriptor& command = table.GetAt(i);
    if (!command.IsRegisteredHere()) continue;
    const CString local = command.GetLocalName();
    // The descriptor supplies the local name; Unregister later removes each command by its group
    // and global name.
    const Acad::ErrorStatus es = stack->addCommand(command.group, command.globalName, local, command.flags,
                                                   command.handler, nullptr, -1, table.GetModule());
    if (es == Acad::eOk) {
      m_registered.push_back(command);
      continue;
    }
    // The first refusal is the one reported.
    if (ok) {
      if (es == Acad::eDuplicateKey)
        CommandErrorText::Set(lpszError, L"命令 %s 已经存在。", command.globalName.GetString());
      else
        CommandErrorText::Set(lpszError, L"命令 %s 注册失败。", command.globalName.GetString());
    }
    ok = false;
  }
  return ok;
}

void CHostCommandRegistration::Unregister() {
  AcEdCommandStack* stack = acedRegCmds();
  for (const CCommandDescriptor& command : m_registered)
    if (stack) stack->removeCmd(command.group, command.globalName);
  // The list is emptied even when there is no stack, so a later Register starts afresh.
  m_registered.clear();
}
