// The library module's own resources: the cursors of the block preview control (103 the
// normal one, 104 while orbiting, 105 while panning), from the module's resources folder.
#include "DwgkitResources.h"

#include <ui/Resources.h>

#include <win/Module.h>

// The table made from the resources folder by the build.
const ktn::ui::ModuleResources& DwgkitResourceTable();

namespace {
// Registered from the first call until the library goes (its table, made first, goes after it).
struct Registration {
  HINSTANCE module = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&DwgkitResourceTable));
  Registration() { ktn::ui::RegisterModuleResources(module, &DwgkitResourceTable()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(module); }
};
}  // namespace

void RegisterDwgkitResources() { static const Registration registration; }
