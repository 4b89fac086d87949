// The take-off's resources (dialog templates, icons), registered with the window system under the
// module's instance handle while the library is loaded. They come from the module's resources
// folder, built into the library.
#pragma once

#include <win/Platform.h>

#include <ui/Resources.h>

namespace TakeoffResources {

// The module's instance handle, under which its resources are found.
AFX_EXT_CLASS HINSTANCE Handle();

// The same handle, by the name the panels use.
AFX_EXT_CLASS HINSTANCE Module();

// Kept for the panels' callers: the table is registered when the library is loaded.
void Register();

}  // namespace TakeoffResources
