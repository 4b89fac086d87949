#pragma once
// The host's support path read and written through its automation interface (the application's
// Preferences, their Files, SupportPath), as wide text from end to end. Every interface taken on
// the way is released on every path.
#include <win/Platform.h>

#include "KickoffApi.h"

namespace SupportPathAccess {
// The path; false (path empty) when the interface is not there, a call fails or the path is
// empty. why gets a text for the user when it failed.
KICKOFF_API bool GetSupportPath(CString& path, CString& why);
// Writes the path; false when it is empty (an empty path is never written), the interface is not
// there or the host refuses it. why gets a text for the user when it failed.
KICKOFF_API bool SetSupportPath(const CString& path, CString& why);
}  // namespace SupportPathAccess
