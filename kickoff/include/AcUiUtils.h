#pragma once
// The loader's own build of the host helpers it needs (it links no library of the suite):
// loaded applications, loading a module by its full path, and handing a command to the current
// document's command line.
#include <win/Platform.h>

#include "KickoffApi.h"

namespace AcUiUtils {
// One of the host's loaded applications has that file name (without regard to case).
KICKOFF_API bool IsModuleLoaded(LPCTSTR name);
// 1 when a module of that file name is loaded already (nothing done), 2 when it was loaded, 0 on
// failure. A ".lsp" file is loaded at once through the host's LISP; any other is loaded as a host
// application. The path is used as given: the loader gives full paths, never a bare name to be
// searched for.
KICKOFF_API int LoadModule(LPCTSTR path);
// Hands the command (and a blank) to the current document's command line, behind whatever runs
// now; a running command is never cancelled. 0 when the host took it, 2 when there is no
// document, 3 when the host does not know the command (nothing is sent).
KICKOFF_API int RunCommand(LPCTSTR command);
}  // namespace AcUiUtils
