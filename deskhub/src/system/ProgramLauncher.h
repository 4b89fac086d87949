#pragma once

#include "DeskhubApi.h"

#include <win/Platform.h>

#include <vector>

// Starts programs by an explicit path and argument list: no shell, no search
// along a path, so blanks and any characters in names are passed as they are.
namespace ProgramLauncher {

// False when the file is missing or cannot be started.
DESKHUB_API bool Start(const CString& path, const std::vector<CString>& arguments = {});
// The program of that file name in the client's own folder.
DESKHUB_API bool StartFromProgramFolder(const CString& fileName);
DESKHUB_API bool ExistsInProgramFolder(const CString& fileName);

}  // namespace ProgramLauncher
