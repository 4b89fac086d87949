// The take-off module's resource table (dialog templates and icons), registered with the window
// system under the module's handle on first use.
#pragma once

#include <win/Platform.h>

namespace TakeoffResources {

HINSTANCE Module();
void Register();

}  // namespace TakeoffResources
