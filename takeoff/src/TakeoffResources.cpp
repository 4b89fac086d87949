// The take-off module's resources: the templates of its dialogs.
#include <ui/Resources.h>

#include <win/Module.h>

#include "CompDefineDlg.h"

namespace {

HINSTANCE TakeoffModule() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&TakeoffModule));
  return h;
}

const ktn::ui::ModuleResources& Table() {
  static const ktn::ui::ModuleResources table{{CCompDefineDlg::Template()}, {}, {}, {}, {}, {}};
  return table;
}

struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(TakeoffModule(), &Table()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(TakeoffModule()); }
} g_registration;

}  // namespace
