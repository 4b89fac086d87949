/*
 * Holds registered command descriptors and finds them by global or local name, ignoring case. Add
 * refuses an empty global name, a name that equals any name already registered, and an icon that
 * has no group-icon resource in the module, writing the reason into the caller's buffer.
 */
#include "CommandTable.h"

#include <ui/Resources.h>

#include "CommandErrorText.h"

namespace {
// A null, empty or unset name never matches, so a null query finds nothing.
bool SameName(const CString& a, LPCTSTR b) { return !a.IsEmpty() && b && *b && a.CompareNoCase(b) == 0; }
}  // namespace

bool CCommandTable::Add(const CCommandDescriptor& command, LPTSTR lpszError) {
  if (command.globalName.IsEmpty()) {
    CommandErrorText::Set(lpszError, L"命令名称为空。");
    return false;
  }
  const CString local = command.GetLocalName();
  for (const CCommandDescriptor& other : m_commands) {
    for (const CString& name : {command.globalName, local}) {
      if (SameName(other.globalName, name) || SameName(other.GetLocalName(), name)) {
        CommandErrorText::Set(lpszError, L"命令 %s 重复。", name.GetString());
        return false;
      }
    }
  }
  if (command.icon != 0 && !::FindResource(m_hModule, MAKEINTRESOURCE(command.icon), RT_GROUP_ICON)) {
    CommandErrorText::Set(lpszError, L"命令 %s 的图标 %u 不存在。", command.globalName.GetString(), command.icon);
    return false;
  }
  m_commands.push_back(command);
  return true;
}

// Stops at the first refused row; the rows before it stay in the table.
bool CCommandTable::Add(const CCommandDescriptor* rows, int nCount, LPTSTR lpszError) {
  for (int i = 0; i < nCount; ++i)
    if (!Add(rows[i], lpszError)) return false;
  return true;
}

const CCommandDescriptor* CCommandTable::Find(LPCTSTR lpszName) const {
  for (const CCommandDescriptor& command : m_commands)
    if (SameName(command.globalName, lpszName) || SameName(command.GetLocalName(), lpszName)) return &command;
  return nullptr;
}
