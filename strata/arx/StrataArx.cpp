// Strata.arx: the layer tools loaded by the host as an application.
#include "StrataApp.h"

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return StrataEntryPoint(msg, pkt);
}
