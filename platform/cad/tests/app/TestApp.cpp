// A small host application for the stand-in's tests: registers its commands in the shared
// group "OV" at initialisation and removes that group at unload.
#include "cad/AcEd.h"
#include "cad/AcRxDynamicLinker.h"

#ifndef APP_TAG
#define APP_TAG L"A"
#endif

namespace {
void hello() { acutPrintf(L"\nHELLO %s", APP_TAG); }
void ask() {
  int v = 0;
  acedInitGet(RSG_NONULL, L"Left Right");
  int r = acedGetInt(L"\n数量或 [左(L)/右(R)]: ", &v);
  if (r == RTKWORD) {
    ACHAR kw[64];
    acedGetInput(kw);
    acutPrintf(L"\nKWORD %s", kw);
  } else if (r == RTNORM) {
    acutPrintf(L"\nINT %d", v);
  } else {
    acutPrintf(L"\nRESULT %d", r);
  }
}
// Tells on the command line when a drawing it was loaded for is saved or about to close.
struct Watcher : AcEditorReactor {
  void saveComplete(AcDbDatabase*, const ACHAR* file) override { acutPrintf(L"\nSAVED %s %s", APP_TAG, file); }
  void beginClose(AcDbDatabase*) override { acutPrintf(L"\nCLOSING %s", APP_TAG); }
} g_watcher;
}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxDynamicLinker->unlockApplication(pkt);
    acrxDynamicLinker->registerAppMDIAware(pkt);
    acedRegCmds()->addCommand(L"OV", L"HELLO" APP_TAG, L"HELLO" APP_TAG, ACRX_CMD::kTRANSPARENT, hello);
    acedRegCmds()->addCommand(L"OV", L"ASK" APP_TAG, L"ASK" APP_TAG, ACRX_CMD::kMODAL, ask);
    acedEditor->addReactor(&g_watcher);
    acutPrintf(L"\nINIT %s", APP_TAG);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acedRegCmds()->removeGroup(L"OV");
    acedEditor->removeReactor(&g_watcher);
    acutPrintf(L"\nUNLOAD %s", APP_TAG);
  }
  return AcRx::kRetOK;
}
