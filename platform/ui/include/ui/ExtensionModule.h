// An extension library of the framework: initialised from its entry point when the loader
// attaches it, ended when it is detached. It records the library's module, which is also the
// module its resources (registered tables) are found under.
#pragma once
#include "UiApi.h"

#include <win/Module.h>

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

// FALSE for a null module; initialising again keeps the first module.
KTN_UI_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, HMODULE instance);
KTN_UI_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module, BOOL all = FALSE);
