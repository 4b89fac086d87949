// Menuhost.arx: the menu host library loaded by the host as an application.
#include "MenuhostApp.h"

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return MenuhostEntryPoint(msg, pkt);
}
