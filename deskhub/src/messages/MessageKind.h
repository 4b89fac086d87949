#pragma once

#include "DeskhubApi.h"

#include <win/Types.h>

// The kinds of the client's message windows and the skin image that stands
// beside their text.
namespace MessageKind {

enum { kInformation = 0, kError = 1, kWarning = 2, kSuccess = 3, kQuestion = 4 };

DESKHUB_API const wchar_t* ImageName(int kind);

}  // namespace MessageKind
