// The browser's library of texts: the caption of a page's script message
// boxes under the number the browser's hosts know it by.
#include <web/Browser.h>
#include <win/Module.h>

namespace {

constexpr UINT kScriptMessageCaption = 2213;

BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    static const ktn::StringResource texts[] = {
        {kScriptMessageCaption, ktn::web::DefaultMessageCaption().c_str()},
    };
    ktn::RegisterStringTable(module, texts, sizeof texts / sizeof texts[0]);
  }
  return TRUE;
}

}  // namespace

KTN_DLL_ENTRY_POINT(DllMain);
