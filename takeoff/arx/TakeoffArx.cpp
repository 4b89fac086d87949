// Takeoff.arx: the take-off library loaded by the host as an application.
#include "TakeoffApp.h"

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return TakeoffEntryPoint(msg, pkt);
}
