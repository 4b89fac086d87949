/*
 * The module's application object is a function-local singleton that receives the host's load and
 * unload messages through acrxEntryPoint. On init it unlocks the application, marks it MDI-aware,
 * registers the command table and starts the version update thread. Unload stops that thread and
 * the slide downloads, destroys the ask bar and removes the commands.
 */
#include "SharedkitApp.h"

#include <win/Module.h>

#include "AskBarDlg.h"
#include "AsyncDownloadGalleryManager.h"
#include "HostCommandRegistration.h"
#include "SharedkitCommandTable.h"
#include "SharedkitUtils.h"
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

namespace {
CHostCommandRegistration g_commands;
}

CSharedkitApp::CSharedkitApp() {
  // The handle of the module that contains the entry point, which is this library.
  m_hdllInstance = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&SharedkitEntryPoint));
  m_bUnlocked = true;
  m_bMDIAware = true;
}

CSharedkitApp& CSharedkitApp::Instance() {
  static CSharedkitApp app;
  return app;
}

const CCommandTable& CSharedkitApp::Commands() { return SharedkitCommandTable::Get(); }

AcRx::AppRetCode CSharedkitApp::On_kInitAppMsg(void* pkt) {
  auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(L"DynamicLinker"));
  if (m_bUnlocked && linker) linker->unlockApplication(pkt);
  if (m_bMDIAware && linker) linker->registerAppMDIAware(pkt);
  // A command the host has already stays the other module's; the others go on working.
  TCHAR error[260] = L"";
  // A registration failure is only printed; loading still succeeds.
  if (!g_commands.Register(Commands(), error)) acutPrintf(L"\n%s", error);
  SharedkitUtils::CreateThreadToUpdateVersion();
  return AcRx::kRetOK;
}

AcRx::AppRetCode CSharedkitApp::On_kUnloadAppMsg(void*) {
  SharedkitUtils::QuitUpdateVersionThread();
  // The slide download threads end before the gallery's singletons go with the module.
  ShutdownGalleryDownloads();
  if (CAskBarDlg::IsAskBarDlgCreated()) CAskBarDlg::DestroyAskBarDlg();
  // Commands are removed last, after the threads and windows they could reach are gone.
  g_commands.Unregister();
  return AcRx::kRetOK;
}

extern "C" AcRx::AppRetCode SharedkitEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return CSharedkitApp::Instance().acrxEntryPoint(msg, pkt);
}
