// Menuhost's resources (the top bar's templates and glyphs), registered with the window system
// under the module's instance handle while the library is loaded.
#pragma once

#include <win/Platform.h>

namespace MenuhostResources {

// The module's instance handle, under which its resources are found.
AFX_EXT_CLASS HINSTANCE Handle();

}  // namespace MenuhostResources
