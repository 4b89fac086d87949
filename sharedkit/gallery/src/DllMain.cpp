// The library's entry point for the loader: the gallery library sets itself up as an extension
// module of the framework, its resources (registered under its handle) in the resource chain.
#include <ui/ExtensionModule.h>

#include "SharedkitApp.h"
#include "cad/AcEd.h"

AFX_EXTENSION_MODULE SharedkitGalleryDLL;

static BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    CSharedkitApp::Instance().m_hdllInstance = instance;
    if (!AfxInitExtensionModule(SharedkitGalleryDLL, instance)) return FALSE;
    InitAcUiDLL();
  } else if (reason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(SharedkitGalleryDLL);
  }
  return TRUE;
}

KTN_DLL_ENTRY_POINT(DllMain);
