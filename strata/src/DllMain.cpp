// The library's entry point for the loader.
#include <ui/ExtensionModule.h>

#include "StrataApp.h"
#include "cad/AcEd.h"

// The framework's record of the library, set up when the loader attaches it and ended when it
// detaches.
AFX_EXTENSION_MODULE StrataDLL;

static BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    CStrataApp::Instance().m_hdllInstance = instance;
    // A failed framework initialisation fails the load, so the host's UI library is set up only
    // after it succeeds.
    if (!AfxInitExtensionModule(StrataDLL, instance)) return FALSE;
    InitAcUiDLL();
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(StrataDLL);
  }
  return TRUE;
}

KTN_DLL_ENTRY_POINT(DllMain);
