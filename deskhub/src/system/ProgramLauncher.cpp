/*
 * Checks that a path is absolute and that the file exists, then starts it through the process
 * library with the arguments passed as a list. The returned handle is closed at once; nothing
 * waits for the program.
 */
#include "system/ProgramLauncher.h"

#include "system/ExeDir.h"

#include <FileUtils.h>

#include <win/HandleApi.h>
#include <win/Process.h>

namespace ProgramLauncher {

bool Start(const CString& path, const std::vector<CString>& arguments) {
  // Only a full path is started: a bare name would be looked for elsewhere.
  if (path.IsEmpty() || (path[0] != L'/' && path.Find(L':') != 1 && path.Left(2) != L"\\\\")) return false;
  // Example: "C:\\app.exe" passes the colon test and "\\\\host\\app.exe" the prefix test, while
  // "app.exe" is refused.
  if (!FileUtils::IsExist(path)) return false;
  ktn::process::Launch launch;
  launch.program = ktn::paths::FromNative(ktn::paths::Native(static_cast<LPCWSTR>(path)));
  for (const CString& a : arguments) launch.arguments.push_back(static_cast<LPCWSTR>(a));
  HANDLE process = ktn::process::Start(launch);
  if (!process) return false;
  ::CloseHandle(process);
  return true;
}

// GetExeDir ends with a separator, so the file name is appended directly.
bool StartFromProgramFolder(const CString& fileName) { return Start(GetExeDir() + fileName); }

bool ExistsInProgramFolder(const CString& fileName) { return FileUtils::IsExist(GetExeDir() + fileName); }

}  // namespace ProgramLauncher
