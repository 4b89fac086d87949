// A small application over the take-off library for the host-run tests of the point commands:
// one command sets the panel's stand-ins (component name, operator, multiplier and the elevation
// box's text), one prints the terms the panel got.
#include "ElevationRecorderPanel.h"
#include "TermRecorderPanel.h"
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"
#include "cad/AcRxDynamicLinker.h"

namespace {

void setPanel() {
  ACHAR name[256] = L"", op[16] = L"", elevation[64] = L"";
  int multiplier = 1;
  if (acedGetString(0, L"\n构件名称: ", name) != RTNORM || acedGetString(0, L"\n运算符: ", op) != RTNORM ||
      acedGetInt(L"\n倍数: ", &multiplier) != RTNORM || acedGetString(0, L"\n标高: ", elevation) != RTNORM)
    return;
  CTermRecorderPanel& panel = TakeoffPanel::Recorder();
  panel.SetCompName(name);
  panel.SetOperator(op);
  panel.SetMultiplier(multiplier);
  ElevationPanel::Recorder().SetText(elevation);
}

void printTerms() {
  for (const CTermRecorderPanel::Term& t : TakeoffPanel::Recorder().Terms())
    acutPrintf(L"\n项 %d %g", static_cast<int>(t.type), t.quantity);
}

}  // namespace

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acedRegCmds()->addCommand(L"POINTPROBE", L"KTN_PANELPROBE", L"KTN_PANELPROBE", ACRX_CMD::kMODAL, setPanel);
    acedRegCmds()->addCommand(L"POINTPROBE", L"KTN_TERMSPROBE", L"KTN_TERMSPROBE", ACRX_CMD::kMODAL, printTerms);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(L"POINTPROBE");
  }
  return AcRx::kRetOK;
}
