#include "StrataApp.h"

#include "HostCommandRegistration.h"
#include "StrataCommandTable.h"
#include "StrataCommands.h"
#include "cad/AcEd.h"

namespace {

// The layer tools' commands in the host while the application is loaded.
CHostCommandRegistration g_commands;

}  // namespace

CStrataApp::CStrataApp() {
  m_hdllInstance = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&StrataEntryPoint));
  m_bUnlocked = true;
  m_bMDIAware = true;
}

CStrataApp& CStrataApp::Instance() {
  static CStrataApp app;
  return app;
}

const CCommandTable& CStrataApp::Commands() { return StrataCommandTable::Get(); }

AcRx::AppRetCode CStrataApp::On_kInitAppMsg(void* pkt) {
  auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(L"DynamicLinker"));
  if (m_bUnlocked && linker) linker->unlockApplication(pkt);
  if (m_bMDIAware && linker) linker->registerAppMDIAware(pkt);
  // A command the host already has stays the other module's; the others go on working.
  TCHAR error[260] = L"";
  if (!g_commands.Register(Commands(), error)) acutPrintf(L"\n%s", error);
  return AcRx::kRetOK;
}

AcRx::AppRetCode CStrataApp::On_kUnloadAppMsg(void*) {
  g_commands.Unregister();
  return AcRx::kRetOK;
}

extern "C" AcRx::AppRetCode StrataEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return CStrataApp::Instance().acrxEntryPoint(msg, pkt);
}

namespace StrataCommands {
void Strata() { acutPrintf(L"\nStrata loaded."); }
}  // namespace StrataCommands
