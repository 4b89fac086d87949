// The library's entry point for the loader.
#include <ui/ExtensionModule.h>

#include "TakeoffApp.h"
#include "cad/AcEd.h"

AFX_EXTENSION_MODULE TakeoffDLL;

static BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // The module handle is stored before MFC's extension module is initialised, so it is set even
    // when that initialisation fails and the load is refused.
    CTakeoffApp::Instance().m_hdllInstance = instance;
    if (!AfxInitExtensionModule(TakeoffDLL, instance)) return FALSE;
    InitAcUiDLL();
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(TakeoffDLL);
  }
  return TRUE;
}

KTN_DLL_ENTRY_POINT(DllMain);
