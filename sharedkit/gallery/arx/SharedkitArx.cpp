// Sharedkit.arx: the shared application loaded by the host.
#include "SharedkitApp.h"

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return SharedkitEntryPoint(msg, pkt);
}
