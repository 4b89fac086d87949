#include "TakeoffResources.h"

#include <win/Module.h>

namespace {

const ktn::ui::ModuleResources& Table() {
  static const ktn::ui::ModuleResources table = [] {
    ktn::ui::ModuleResources resources;
    TakeoffResources::AddCheckWindowDialogs(resources.dialogs);
    return resources;
  }();
  return table;
}

struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(TakeoffResources::Handle(), &Table()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(TakeoffResources::Handle()); }
} g_registration;

}  // namespace

namespace TakeoffResources {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

}  // namespace TakeoffResources
