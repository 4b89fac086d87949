// The client's resources (its dialog templates), registered with the window
// system under the library's instance handle while the library is loaded.
#include <ui/Resources.h>

#include <win/Module.h>

// The table made from the resources folder by the build.
const ktn::ui::ModuleResources& DeskhubResourceTable();

namespace {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(Handle(), &DeskhubResourceTable()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(Handle()); }
} g_registration;

}  // namespace
