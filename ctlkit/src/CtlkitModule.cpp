#include "CtlkitModule.h"

#include <ui/Resources.h>

#include <win/Module.h>

// The table made from the resources folder by the build: the dialog icon (1011).
const ktn::ui::ModuleResources& CtlkitResourceTable();

namespace {

struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(CtlkitModule::Handle(), &CtlkitResourceTable()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(CtlkitModule::Handle()); }
} g_registration;

}  // namespace

namespace CtlkitModule {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

}  // namespace CtlkitModule
