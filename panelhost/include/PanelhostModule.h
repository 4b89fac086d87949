// The kit-pack panel library as a module: its handle, under which its dialog
// templates and its HTML page are registered, and the address of its blank page.
#pragma once

#include <win/Platform.h>

namespace PanelhostModule {

AFX_EXT_CLASS HINSTANCE Handle();
// "res://<library>/102": the blank white page of the online resources pages.
AFX_EXT_CLASS CString BlankPageUrl();

}  // namespace PanelhostModule
