// Sitework.arx: the sitework application loaded by the host.
#include "SiteworkApp.h"

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return SiteworkEntryPoint(msg, pkt);
}
