#include "MenuhostResources.h"

#include <ui/Resources.h>

#include <win/Module.h>

// The table made from the resources folder by the build.
const ktn::ui::ModuleResources& MenuhostResourceTable();

namespace {

struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(MenuhostResources::Handle(), &MenuhostResourceTable()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(MenuhostResources::Handle()); }
} g_registration;

}  // namespace

namespace MenuhostResources {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

}  // namespace MenuhostResources
