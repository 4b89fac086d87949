#include "SharedkitGalleryModule.h"

#include <ui/Resources.h>

#include <win/Module.h>

// The table made from the resources folder by the build: the gallery manager's template.
const ktn::ui::ModuleResources& SharedkitGalleryResourceTable();

namespace {

struct Registration {
  Registration() {
    ktn::ui::RegisterModuleResources(SharedkitGalleryModule::Handle(), &SharedkitGalleryResourceTable());
  }
  ~Registration() { ktn::ui::UnregisterModuleResources(SharedkitGalleryModule::Handle()); }
} g_registration;

}  // namespace

namespace SharedkitGalleryModule {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

}  // namespace SharedkitGalleryModule
