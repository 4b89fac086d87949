// The window-controls library as a module: its handle and its resources.
#pragma once

#include <win/Types.h>

namespace CtlkitModule {

// Icon resource carried by the library for its dialogs.
constexpr UINT kDialogIconId = 1011;

KTN_API HINSTANCE Handle();

}  // namespace CtlkitModule
