// Drafting.arx: the drafting application loaded by the host.
#include "DraftingApp.h"

extern "C" KTN_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return DraftingEntryPoint(msg, pkt);
}
