// The shell's text helpers.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

// A byte count as kilobytes for people: rounded up to whole kilobytes, the
// digits grouped by threes with ',' and " KB" after them ("1,235 KB"). The
// buffer, or null when the text does not fit in bufferChars.
KTN_CORE_API LPWSTR StrFormatKBSizeW(LONGLONG bytes, LPWSTR buffer, UINT bufferChars);

#define StrFormatKBSize StrFormatKBSizeW
