// The library module's own resources: the cursors of the block preview control (103 the
// normal one, 104 while orbiting, 105 while panning), from the module's resources folder.
#include "DwgkitResources.h"

#include <ui/Resources.h>

#include <win/Module.h>

// The table made from the resources folder by the build.
const ktn::ui::ModuleResources& DwgkitResourceTable();

void RegisterDwgkitResources() {
  static const bool registered = [] {
    ktn::ui::RegisterModuleResources(ktn::ModuleOfAddress(reinterpret_cast<const void*>(&DwgkitResourceTable)),
                                     &DwgkitResourceTable());
    return true;
  }();
  (void)registered;
}
