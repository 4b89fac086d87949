#include "TakeoffApp.h"

#include "CatalogUtils.h"
#include "CompCheckDlg.h"
#include "CompInfoData.h"
#include "DefineElevDlg.h"
#include "PickupQuantityDlg.h"
#include "QuantityDocManagerReactor.h"
#include "TakeoffCommandTable.h"
#include "TakeoffCommands.h"
#include "TakeoffState.h"
#include "TooltipDocData.h"
#include "HostCommandRegistration.h"
#include "cad/AcEd.h"

namespace {

// The take-off's commands in the host while the application is loaded.
CHostCommandRegistration g_commands;

CQuantityDocManagerReactor* g_docReactor = nullptr;

void DeleteDocReactor() {
  delete g_docReactor;  // detaches itself
  g_docReactor = nullptr;
}

}  // namespace

CTakeoffApp::CTakeoffApp() {
  m_hdllInstance = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&TakeoffEntryPoint));
  m_bUnlocked = true;
  m_bMDIAware = true;
}

CTakeoffApp& CTakeoffApp::Instance() {
  static CTakeoffApp app;
  return app;
}

const CCommandTable& CTakeoffApp::Commands() { return TakeoffCommandTable::Get(); }

CQuantityDocManagerReactor* CTakeoffApp::DocReactor() { return g_docReactor; }

void CTakeoffApp::RegisterCommands() {
  // A command the host already has stays the other module's; the take-off's own go on working.
  TCHAR error[260] = L"";
  if (!g_commands.Register(Commands(), error)) acutPrintf(L"\n%s", error);
}

void CTakeoffApp::RemoveCommands() { g_commands.Unregister(); }

AcRx::AppRetCode CTakeoffApp::On_kInitAppMsg(void* pkt) {
  auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(L"DynamicLinker"));
  if (m_bUnlocked && linker) linker->unlockApplication(pkt);
  if (m_bMDIAware && linker) linker->registerAppMDIAware(pkt);
  RegisterCommands();
  if (!g_docReactor) g_docReactor = new CQuantityDocManagerReactor(true);
  // The first result after a load raises the group counter from the drawing.
  TakeoffState::SetRescanNeeded(true);
  CCompCheckDlg::ResetSession();

  TCHAR error[260] = L"";
  if (CCompInfoData::GetSingleton().LoadFromFile(CatalogUtils::GetCompInfoFileName(), error)) return AcRx::kRetOK;
  if (error[0]) AfxMessageBox(error, MB_OK);
  // The host does not keep the application: nothing it registered stays behind.
  RemoveCommands();
  DeleteDocReactor();
  CCompInfoData::GetSingleton().Release();
  return AcRx::kRetError;
}

AcRx::AppRetCode CTakeoffApp::On_kUnloadAppMsg(void*) {
  CPickupQuantityDlg::DestroyPanel();
  CDefineElevDlg::DestroyPanel();
  // No hover tool tip monitor stays registered with a document once the module's code is gone.
  TooltipDocData().clear();
  CCompCheckDlg::DestroyInstance();
  DeleteDocReactor();
  CCompInfoData::GetSingleton().Release();
  RemoveCommands();
  return AcRx::kRetOK;
}

extern "C" AcRx::AppRetCode TakeoffEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return CTakeoffApp::Instance().acrxEntryPoint(msg, pkt);
}

namespace TakeoffCommands {
void Takeoff() { acutPrintf(L"\nTakeoff loaded."); }
}  // namespace TakeoffCommands
