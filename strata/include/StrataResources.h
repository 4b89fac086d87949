// The layer tools' resources (dialog templates, strings and the one-key layering page), registered
// with the window system and the HTML view under the module's instance handle while the library is
// loaded.
#pragma once

#include <win/Platform.h>

namespace StrataResources {

// The module's instance handle, under which its resources are found.
AFX_EXT_CLASS HINSTANCE Handle();

}  // namespace StrataResources
