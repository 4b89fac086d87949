// The application a test kit pack brings: one command that says it ran. Its unload removes only
// its own command.
#include "cad/AcEd.h"
#include "cad/AcEdCommandStack.h"
#include "cad/AcRxDynamicLinker.h"

namespace {
void ran() { acutPrintf(L"\n工具包命令已运行"); }
}  // namespace

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acedRegCmds()->addCommand(L"OV", L"KTN_PACKPROBE", L"KTN_PACKPROBE", ACRX_CMD::kMODAL, ran);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeCmd(L"OV", L"KTN_PACKPROBE");
  }
  return AcRx::kRetOK;
}
