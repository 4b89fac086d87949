#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>

// The error box that says the new-features preview program is not in the
// program folder, owned by the window; answers the box's result.
DESKHUB_API int ShowPreviewMissingMessage(HWND parent);
