// The layer tools' resources: the dialog templates and strings from the resources folder, built
// into the library, and the one-key layering page.
#include "StrataResources.h"

#include <ui/Resources.h>
#include <web/ResourcePages.h>

#include <win/Module.h>

#include "LayerResetPage.h"
#include "StrataResource.h"

// The table made from the resources folder by the build.
const ktn::ui::ModuleResources& StrataResourceTable();

namespace {

// Registered while the library is loaded.
struct Registration {
  Registration() {
    ktn::ui::RegisterModuleResources(StrataResources::Handle(), &StrataResourceTable());
    const ktn::web::HtmlResource pages[] = {{IDR_LAYER_RESET_PAGE, LayerResetPage::Html()}};
    ktn::web::RegisterHtmlResources(StrataResources::Handle(), pages, 1);
  }
  ~Registration() {
    ktn::web::UnregisterHtmlResources(StrataResources::Handle());
    ktn::ui::UnregisterModuleResources(StrataResources::Handle());
  }
} g_registration;

}  // namespace

namespace StrataResources {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

}  // namespace StrataResources
