// Dwgkit.arx: the library loaded by the host as an application.
#include "DwgkitApp.h"

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return DwgkitEntryPoint(msg, pkt);
}
