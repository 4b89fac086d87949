// The window-controls library as a module: its handle and its resources.
#pragma once
#include "CtlkitApi.h"

#include <win/Types.h>

namespace CtlkitModule {

// Icon resource carried by the library for its dialogs.
constexpr UINT kDialogIconId = 1011;

CTLKIT_API HINSTANCE Handle();

}  // namespace CtlkitModule
