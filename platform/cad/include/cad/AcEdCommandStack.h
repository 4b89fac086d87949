#pragma once
// The host's command stack: commands by group, global and local name, with flags.
// Each command remembers the module that registered it, so removing a group on a module's
// unload removes only that module's commands of the group.
#include "CadApi.h"
#include <string>
#include <vector>
#include "AcRxObject.h"

typedef void (*AcRxFunctionPtr)();
class AcEdUIContext;
struct CadModule;

namespace ACRX_CMD {
enum {
  kMODAL = 0x0000,
  kTRANSPARENT = 0x0001,
  kUSEPICKSET = 0x0002,
  kREDRAW = 0x0004,
  kNOPERSPECTIVE = 0x0008,
  kNOMULTIPLE = 0x0010,
  kNOTILEMODE = 0x0020,
  kNOPAPERSPACE = 0x0040,
  kNOOEM = 0x0100,
  kUNDEFINED = 0x0200,
  kINPROGRESS = 0x0400,
  kDEFUN = 0x0800,
  kNOINTERNALLOCK = 0x2000,
  kSESSION = 0x00200000
};
}

struct KTN_CAD_API CadCommand {
  std::wstring group, globalName, localName;
  int flags = 0;
  AcRxFunctionPtr func = nullptr;
  int funcCode = -1;
  void* resourceHandle = nullptr;
  CadModule* module = nullptr;  // null for the host's own
};

class KTN_CAD_API AcEdCommandStack : public AcRxObject {
 public:
  static AcRxClass* desc();
  AcRxClass* isA() const override;
  static AcEdCommandStack* cast(const AcRxObject* p) {
    return p && p->isKindOf(desc()) ? static_cast<AcEdCommandStack*>(const_cast<AcRxObject*>(p)) : nullptr;
  }
  Acad::ErrorStatus addCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName, int flags,
                               AcRxFunctionPtr func, AcEdUIContext* ui = nullptr, int fcode = -1,
                               void* resourceHandle = nullptr, void* cmdOut = nullptr);
  Acad::ErrorStatus removeCmd(const ACHAR* group, const ACHAR* globalName);
  Acad::ErrorStatus removeGroup(const ACHAR* group);
  const CadCommand* lookupGlobalCmd(const ACHAR* name) const;
  const CadCommand* lookupLocalCmd(const ACHAR* name) const;
  const CadCommand* lookupCmd(const ACHAR* name, bool global) const {
    return global ? lookupGlobalCmd(name) : lookupLocalCmd(name);
  }
  // The commands a module registered (all when null).
  std::vector<CadCommand> commands(CadModule* module = nullptr) const;
  // Storage side: drops every command of a module.
  void removeModule(CadModule* module);

 private:
  std::vector<CadCommand> m_cmds;
};

KTN_CAD_API AcEdCommandStack* acedRegCmds();
