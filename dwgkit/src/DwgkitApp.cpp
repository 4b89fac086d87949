/*
 * Connects the module to the host's application messages: one static instance holds the module
 * handle and the unlock and MDI flags, and DwgkitEntryPoint passes each message to it. On init the
 * module is unlocked and marked MDI-aware, each command table entry is added under group OV with
 * the same global and local name, and a new toOVCadVar is installed. On unload the same names are
 * removed from that group, and the installed object is deleted and cleared. Both directions read
 * the one command table, so they always cover the same commands.
 */
#include "DwgkitApp.h"

#include "ToOVCadVar.h"
#include "cad/AcEd.h"

namespace {
const CDwgkitApp::CommandEntry kCommands[] = {
    {L"ADSTest", &CDwgkitApp::ADSTest},
    {L"Dwgkit", &CDwgkitApp::Dwgkit},
};
}  // namespace

CDwgkitApp::CDwgkitApp() {
  // The module holding the entry point, so commands register against this library rather than the
  // host executable.
  m_hdllInstance = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&DwgkitEntryPoint));
  m_bUnlocked = true;
  m_bMDIAware = true;
}

CDwgkitApp& CDwgkitApp::Instance() {
  static CDwgkitApp app;
  return app;
}

const CDwgkitApp::CommandEntry* CDwgkitApp::Commands(int& count) {
  count = (int)(sizeof(kCommands) / sizeof(kCommands[0]));
  return kCommands;
}

void CDwgkitApp::ADSTest() { acutPrintf(L"\nADS=%d", 16); }
void CDwgkitApp::Dwgkit() { acutPrintf(L"\nDwgkit loaded."); }

AcRx::AppRetCode CDwgkitApp::On_kInitAppMsg(void* pkt) {
  auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(L"DynamicLinker"));
  if (m_bUnlocked && linker) linker->unlockApplication(pkt);
  if (m_bMDIAware && linker) linker->registerAppMDIAware(pkt);
  auto* stack = AcEdCommandStack::cast(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
  int n = 0;
  const CommandEntry* cmds = Commands(n);
  // Without a command stack no command is added, but the variable object is still installed.
  for (int i = 0; stack && i < n; ++i)
    stack->addCommand(L"OV", cmds[i].name, cmds[i].name, ACRX_CMD::kTRANSPARENT, cmds[i].func, nullptr, -1,
                      m_hdllInstance);
  SetOVCadVar(new (std::nothrow) toOVCadVar());
  return AcRx::kRetOK;
}

AcRx::AppRetCode CDwgkitApp::On_kUnloadAppMsg(void*) {
  auto* stack = AcEdCommandStack::cast(acrxSysRegistry()->at(L"ACAD_REGISTERED_COMMANDS"));
  int n = 0;
  const CommandEntry* cmds = Commands(n);
  for (int i = 0; stack && i < n; ++i) stack->removeCmd(L"OV", cmds[i].name);
  delete GetOVCadVar();  // not restored: the host keeps its variables as they are
  SetOVCadVar(nullptr);
  return AcRx::kRetOK;
}

AcRx::AppRetCode CDwgkitApp::On_kInvkSubrMsg(void*) {
  acedGetFunCode();
  return AcRx::kRetOK;
}

extern "C" AcRx::AppRetCode DwgkitEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return CDwgkitApp::Instance().acrxEntryPoint(msg, pkt);
}
