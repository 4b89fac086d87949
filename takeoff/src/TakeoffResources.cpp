// The take-off module's resources: the templates of its panels and dialogs and the icons of the
// assistant panel, read from the module's resources folder when it is built (see resources/).
#include "TakeoffResources.h"

#include <ui/Resources.h>

#include <win/Module.h>

// The table made from the resources folder by the build.
const ktn::ui::ModuleResources& TakeoffResourceTable();

namespace {

// Registered while the library is loaded; the table itself is kept for the life of the process.
struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(TakeoffResources::Handle(), &TakeoffResourceTable()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(TakeoffResources::Handle()); }
} g_registration;

}  // namespace

namespace TakeoffResources {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

HINSTANCE Module() { return Handle(); }

void Register() {}

}  // namespace TakeoffResources
