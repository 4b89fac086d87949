#include "SharedkitModule.h"

#include "AskBarDlg.h"

#include <ui/Resources.h>

#include <win/Module.h>

// The table made from the resources folder by the build: the dialog templates and the
// notifier's skin.
const ktn::ui::ModuleResources& SharedkitResourceTable();

namespace {

struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(SharedkitModule::Handle(), &SharedkitResourceTable()); }
  ~Registration() {
    // A window left behind would outlive the code that handles its messages.
    CAskBarDlg::DestroyAskBarDlg();
    ktn::ui::UnregisterModuleResources(SharedkitModule::Handle());
  }
} g_registration;

}  // namespace

namespace SharedkitModule {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

}  // namespace SharedkitModule
