#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>

// The running program's folder, ending with a separator.
DESKHUB_API CString GetExeDir();
// The running program's file name (without folder).
DESKHUB_API CString GetExeFileName();
