#pragma once
// How the loader puts the suite's folders in front of the user's support path: a folder counts
// as there when some piece of the path names it (pieces split at ";", compared without regard to
// letter case, "\" and "/" alike, trailing separators left out). Only the missing suite folders
// that exist on disk are put in front; the user's path follows exactly as it was, so nothing of
// it is rewritten, dropped or shortened.
#include <functional>
#include <string>
#include <vector>

#include "KickoffApi.h"

namespace SupportPathRewrite {
// The piece as it is compared: no trailing separators, "/" as "\", ASCII letters in lower case.
KICKOFF_API std::wstring ComparableEntry(const std::wstring& piece);
// Whether a piece of the path names the folder.
KICKOFF_API bool PathHasEntry(const std::wstring& path, const std::wstring& folder);
// The new path: the suite folders (in their order) that are missing from the path and exist,
// each followed by ";", then the path unchanged. changed tells whether any was added; when none
// was, the path is given back as it is.
KICKOFF_API std::wstring PrependSuiteFolders(const std::wstring& path, const std::vector<std::wstring>& suiteFolders,
                                 const std::function<bool(const std::wstring&)>& exists, bool& changed);
}  // namespace SupportPathRewrite
