// Kickoff.arx: the start-up loader loaded by the host as an application.
#include "KickoffApp.h"

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return KickoffEntryPoint(msg, pkt);
}
