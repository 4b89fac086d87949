// Opening documents and running programs.
#pragma once

#include <win/Platform.h>

namespace AppUtils {

// Opens a document, address or program through the shell; 1 or 0.
AFX_EXT_CLASS int ExecuteCommand(LPCTSTR lpszPath);
// Runs a command line and waits for it; 1 when it ended with exit code 0.
AFX_EXT_CLASS int CreateProcessToRunCmd(LPCTSTR lpszCmdLine);

}  // namespace AppUtils
