// A host application that links the window system and calls it as it loads (for the start-up
// test): in a headless host that has shown no window, it is the first to bring the window system
// in.
#include <ui/WinGdi.h>

#include <cstdio>

#include "cad/AcRxDynamicLinker.h"

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    std::printf("窗口颜色 %06X\n", (unsigned)::GetSysColor(COLOR_WINDOW));
  }
  return AcRx::kRetOK;
}
