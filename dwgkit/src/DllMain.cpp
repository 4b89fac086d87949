// The library's entry point for the loader.
#include <ui/ExtensionModule.h>

#include "DwgkitApp.h"
#include "cad/AcEd.h"

AFX_EXTENSION_MODULE DwgkitDLL;

static BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // The instance is stored before module initialisation, so it is set even if that step fails.
    CDwgkitApp::Instance().m_hdllInstance = instance;
    if (!AfxInitExtensionModule(DwgkitDLL, instance)) return FALSE;
    InitAcUiDLL();
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(DwgkitDLL);
  }
  return TRUE;
}

KTN_DLL_ENTRY_POINT(DllMain);
