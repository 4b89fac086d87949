/*
 * Keeps the list of registered commands that applications add and remove, in one process-wide
 * stack made on the first call to acedRegCmds and stored in the system registry under a fixed key.
 * Each command keeps its group, global and local names, flags, function, function code and the
 * module current when it was added. Name lookups go through cadNameEqual. The module field lets
 * removeGroup and removeModule take away one module's commands and leave the rest.
 */
#include "cad/AcEdCommandStack.h"

#include "cad/AcDbSymbolTable.h"
#include "cad/AcRxDynamicLinker.h"

// Built on the first call; every later call returns the same class object.
AcRxClass* AcEdCommandStack::desc() {
  static AcRxClass* c = new AcRxClass(L"AcEdCommandStack", AcRxObject::desc(), nullptr);
  return c;
}
AcRxClass* AcEdCommandStack::isA() const { return desc(); }

AcEdCommandStack* acedRegCmds() {
  static AcEdCommandStack* s = [] {
    auto* st = new AcEdCommandStack();
    acrxSysRegistry()->atPut(L"ACAD_REGISTERED_COMMANDS", st);
    return st;
  }();
  return s;
}

namespace {
// Registered at load, so the registry entry exists before anyone asks for it.
const bool s_registered = acedRegCmds() != nullptr;
}  // namespace

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName,
                                               int flags, AcRxFunctionPtr func, AcEdUIContext*, int fcode,
                                               void* resourceHandle, void*) {
  // A group, a non-empty global name and a function are required.
  if (!group || !globalName || !*globalName || !func) return Acad::eInvalidInput;
  // A missing or empty local name falls back to the global name. A clash is a global name equal to
  // another's global name or a local name equal to another's local name.
  std::wstring g = cadUpper(globalName), l = cadUpper(localName && *localName ? localName : globalName);
  for (const auto& c : m_cmds)
    if (cadNameEqual(c.globalName, g) || cadNameEqual(c.localName, l)) return Acad::eDuplicateKey;
  CadCommand c;
  c.group = group;
  c.globalName = globalName;
  c.localName = localName && *localName ? localName : globalName;
  c.flags = flags;
  c.func = func;
  c.funcCode = fcode;
  c.resourceHandle = resourceHandle;
  c.module = acrxDynamicLinker->currentModule();
  m_cmds.push_back(c);
  return Acad::eOk;
}

// Only the first command whose group and global name both match is removed.
Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* group, const ACHAR* globalName) {
  if (!group || !globalName) return Acad::eInvalidInput;
  for (size_t i = 0; i < m_cmds.size(); ++i)
    if (cadNameEqual(m_cmds[i].group, group) && cadNameEqual(m_cmds[i].globalName, globalName)) {
      m_cmds.erase(m_cmds.begin() + i);
      return Acad::eOk;
    }
  return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* group) {
  if (!group) return Acad::eInvalidInput;
  // Several modules share a group: a module removes only its own commands.
  CadModule* m = acrxDynamicLinker->currentModule();
  size_t before = m_cmds.size();
  // With no current module, every command of the group goes, whoever added it.
  std::erase_if(m_cmds, [&](const CadCommand& c) { return cadNameEqual(c.group, group) && (!m || c.module == m); });
  return m_cmds.size() < before ? Acad::eOk : Acad::eKeyNotFound;
}

const CadCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* name) const {
  for (const auto& c : m_cmds)
    if (name && cadNameEqual(c.globalName, name)) return &c;
  return nullptr;
}

const CadCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* name) const {
  for (const auto& c : m_cmds)
    if (name && cadNameEqual(c.localName, name)) return &c;
  return nullptr;
}

// A null module gives copies of all commands.
std::vector<CadCommand> AcEdCommandStack::commands(CadModule* module) const {
  std::vector<CadCommand> out;
  for (const auto& c : m_cmds)
    if (!module || c.module == module) out.push_back(c);
  return out;
}

void AcEdCommandStack::removeModule(CadModule* module) {
  std::erase_if(m_cmds, [&](const CadCommand& c) { return c.module == module; });
}
