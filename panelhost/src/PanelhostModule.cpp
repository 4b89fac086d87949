#include "PanelhostModule.h"

#include <ui/Resources.h>
#include <web/ResourcePages.h>

#include <win/Module.h>

#include "PanelhostResource.h"

// The table made from the resources folder by the build: the templates 133 and 160.
const ktn::ui::ModuleResources& PanelhostResourceTable();

namespace {

// An empty white page; its body carries the id the pages of the panel look for.
const char kBlankPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
    "<body id=\"CDlgHtmlView\" style=\"background:#ffffff;margin:0\"></body></html>";

const ktn::web::HtmlResource kPages[] = {{IDR_HTML_BLANK, kBlankPage}};

struct Registration {
  Registration() {
    ktn::ui::RegisterModuleResources(PanelhostModule::Handle(), &PanelhostResourceTable());
    ktn::web::RegisterHtmlResources(PanelhostModule::Handle(), kPages, 1);
  }
  ~Registration() {
    ktn::web::UnregisterHtmlResources(PanelhostModule::Handle());
    ktn::ui::UnregisterModuleResources(PanelhostModule::Handle());
  }
} g_registration;

}  // namespace

namespace PanelhostModule {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

CString BlankPageUrl() { return CString(ktn::web::ResourceUrl(Handle(), IDR_HTML_BLANK).c_str()); }

}  // namespace PanelhostModule
