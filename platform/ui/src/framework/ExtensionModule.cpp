/*
 * Binds an AFX_EXTENSION_MODULE record to a module instance and copies that instance's current
 * resource handle from its module state; termination clears the record.
 */
#include <ui/ExtensionModule.h>

#include <ui/ModuleState.h>

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, HMODULE instance) {
  if (!instance) return FALSE;
  // A second call keeps the first binding and still reports success.
  if (module.bInitialized) return TRUE;
  AFX_MODULE_STATE* state = AfxModuleStateOf(instance);
  module.hModule = instance;
  module.hResource = state->m_hCurrentResourceHandle;
  module.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module, BOOL) {
  module.bInitialized = FALSE;
  module.hModule = nullptr;
  module.hResource = nullptr;
}
