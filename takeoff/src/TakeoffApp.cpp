#include "TakeoffApp.h"

#include "CatalogUtils.h"
#include "CompCheckDlg.h"
#include "CompInfoData.h"
#include "DefineElevDlg.h"
#include "PickupQuantityDlg.h"
#include "QuantityDocManagerReactor.h"
#include "TakeoffCommands.h"
#include "TakeoffState.h"
#include "TooltipDocData.h"
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"

namespace {

// Transparent; pick-first set used and redraw (the selection commands change the drawing, so they
// never run inside another command).
const int kCmd = ACRX_CMD::kTRANSPARENT;
const int kPickCmd = ACRX_CMD::kUSEPICKSET | ACRX_CMD::kREDRAW;
// Commands that draw what they measure: never run inside another command.
const int kDrawingCmd = ACRX_CMD::kMODAL;

const CTakeoffApp::CommandEntry kCommands[] = {
    {L"Takeoff", kCmd, &TakeoffCommands::Takeoff},
    {L"KTN_SL", kCmd, &TakeoffCommands::ShowPanel},
    {L"KTN_LG", kDrawingCmd, &TakeoffCommands::CountByPoints},
    {L"KTN_LC", kDrawingCmd, &TakeoffCommands::LengthByPoints},
    {L"KTN_LS", kDrawingCmd, &TakeoffCommands::VerticalLinesByPoints},
    {L"KTN_LM", kDrawingCmd, &TakeoffCommands::AreaByPolygon},
    {L"KTN_LR", kDrawingCmd, &TakeoffCommands::AreaByRectangle},
    {L"KTN_XG", kPickCmd, &TakeoffCommands::CountSelectedBlocks},
    {L"KTN_XC", kPickCmd, &TakeoffCommands::LengthOfSelection},
    {L"KTN_XM", kPickCmd, &TakeoffCommands::AreaByInnerPoints},
    {L"KTN_SG", kPickCmd, &TakeoffCommands::CountBlocksLikeSample},
    {L"KTN_ST", kPickCmd, &TakeoffCommands::CountTextsLikeSample},
    {L"KTN_SC", kPickCmd, &TakeoffCommands::LengthLikeSample},
    {L"KTN_SM", kPickCmd, &TakeoffCommands::AreaOfSelection},
    {L"KTN_GJYS", kCmd, &TakeoffCommands::ColourCompLayers},
    {L"KTN_SYZ", kCmd, &TakeoffCommands::PreviousGroup},
    {L"KTN_XYZ", kCmd, &TakeoffCommands::NextGroup},
    {L"KTN_GJDY", kCmd, &TakeoffCommands::DefineComponents},
    {L"KTN_SXFS", kCmd, &TakeoffCommands::SwitchTooltip},
    {L"KTN_GJHC", kCmd, &TakeoffCommands::CheckComponents},
};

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

const CTakeoffApp::CommandEntry* CTakeoffApp::Commands(int& count) {
  count = static_cast<int>(sizeof(kCommands) / sizeof(kCommands[0]));
  return kCommands;
}

CQuantityDocManagerReactor* CTakeoffApp::DocReactor() { return g_docReactor; }

void CTakeoffApp::RegisterCommands() {
  AcEdCommandStack* stack = acedRegCmds();
  int n = 0;
  const CommandEntry* cmds = Commands(n);
  for (int i = 0; stack && i < n; ++i)
    stack->addCommand(CommandGroup(), cmds[i].name, cmds[i].name, cmds[i].flags, cmds[i].func, nullptr, -1,
                      m_hdllInstance);
}

void CTakeoffApp::RemoveCommands() {
  AcEdCommandStack* stack = acedRegCmds();
  int n = 0;
  const CommandEntry* cmds = Commands(n);
  for (int i = 0; stack && i < n; ++i) stack->removeCmd(CommandGroup(), cmds[i].name);
}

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
