/*
 * The host application object of Menuhost. Loading unlocks the application, marks it MDI-aware and
 * registers its two commands; unloading unregisters them, destroys the top bar if one was made,
 * releases the module's singletons and stops the download engine. The exported entry point hands
 * every host message to the one instance.
 */
#include "MenuhostApp.h"

#include "CommandTable.h"
#include "HostCommandRegistration.h"
#include "KitPackCfgData.h"
#include "KitPackDownload.h"
#include "MenuhostCommands.h"
#include "MenuhostResources.h"
#include "PackSubjectBase.h"
#include "SpecialtyInfoData.h"
#include "TopDialogBarEx.h"
#include "TopToolbarData.h"
#include "cad/AcEd.h"

namespace {

// Menuhost's commands in the host while the application is loaded.
CHostCommandRegistration g_commands;

void Show() { MenuhostCommands::KTNMenu_Show(); }
void Tools() { MenuhostCommands::KTNMenu_Tools(); }

}  // namespace

CMenuhostApp::CMenuhostApp() {
  m_hdllInstance = MenuhostResources::Handle();
  // These flags decide the unlock and MDI registration done when the application loads.
  m_bUnlocked = true;
  m_bMDIAware = true;
}

CMenuhostApp& CMenuhostApp::Instance() {
  static CMenuhostApp app;
  return app;
}

const CCommandTable& CMenuhostApp::Commands() {
  // Built once, on the first call, and kept for the module's life.
  static const CCommandTable table = [] {
    CCommandTable t(MenuhostResources::Handle());
    // Both load modules, open message boxes and change the frame: neither runs inside another
    // command.
    CCommandDescriptor show;
    show.globalName = L"KTNMenu_Show";
    show.flags = ACRX_CMD::kMODAL;
    show.handler = &Show;
    t.Add(show);
    CCommandDescriptor tools;
    tools.globalName = L"KTNMenu_Tools";
    tools.flags = ACRX_CMD::kMODAL;
    tools.handler = &Tools;
    t.Add(tools);
    return t;
  }();
  return table;
}

AcRx::AppRetCode CMenuhostApp::On_kInitAppMsg(void* pkt) {
  auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(L"DynamicLinker"));
  if (m_bUnlocked && linker) linker->unlockApplication(pkt);
  if (m_bMDIAware && linker) linker->registerAppMDIAware(pkt);
  TCHAR error[260] = L"";
  // A registration failure is only printed: the load still reports success.
  if (!g_commands.Register(Commands(), error)) acutPrintf(L"\n%s", error);
  return AcRx::kRetOK;
}

AcRx::AppRetCode CMenuhostApp::On_kUnloadAppMsg(void*) {
  // Only Menuhost's own commands leave the shared group.
  g_commands.Unregister();
  // Peek keeps unloading from creating a bar that never existed.
  if (CTopDialogBarEx* bar = CTopDialogBarEx::Peek()) {
    bar->DestroyWindow();
    bar->Release();
  }
  CTopToolbarData::GetSingleton().Release();
  CSpecialtyInfoData::GetSingleton().Release();
  CKitPackCfgData::GetSingleton().Release();
  CPackSubjectBase::GetSingleton().Release();
  // Waits for each abandoned download thread, up to 10 s apiece, before the engine stops.
  CKitPackDownload::StopEngine();
  // Lets the next load of the module run the first-run installation again.
  MenuhostCommands::Reset();
  return AcRx::kRetOK;
}

extern "C" AcRx::AppRetCode MenuhostEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return CMenuhostApp::Instance().acrxEntryPoint(msg, pkt);
}
