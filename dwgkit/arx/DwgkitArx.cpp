// Dwgkit.arx: the library loaded by the host as an application.
#include "DwgkitApp.h"

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return DwgkitEntryPoint(msg, pkt);
}
