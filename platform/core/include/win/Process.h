// Processes: CreateProcessW over posix_spawn, waiting and exit codes through
// the handle table, and a launch recorder that tests install so that nothing
// is started (it records each launch and says how the process ends).
#pragma once
#include "CoreApi.h"

#include <win/FileSystem.h>
#include <win/Handle.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#define STARTF_USESHOWWINDOW 0x00000001
#define STARTF_FORCEONFEEDBACK 0x00000040
#define STARTF_FORCEOFFFEEDBACK 0x00000080
#define STARTF_USESTDHANDLES 0x00000100
#define CREATE_NO_WINDOW 0x08000000
#define CREATE_NEW_CONSOLE 0x00000010
#define CREATE_UNICODE_ENVIRONMENT 0x00000400
// Show states (shared with the window system, which includes this header).
#ifndef SW_HIDE
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#endif

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;
typedef STARTUPINFOW STARTUPINFO;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts the program of the command line (or applicationName): a name with a
// folder part is a path; a bare name is looked for beside the running program,
// in the current folder and along PATH; a missing ".exe" ending is tried
// without it. ERROR_FILE_NOT_FOUND when there is no such program.
KTN_CORE_API BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                                 LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                                 LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                                 LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE while the process runs; a process ended by a signal gives 128 + the signal.
KTN_CORE_API BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
KTN_CORE_API BOOL TerminateProcess(HANDLE process, UINT exitCode);
#define CreateProcess CreateProcessW

namespace ktn::process {

// Splits a command line as Windows programs do: blanks separate arguments,
// double quotes group, 2n backslashes before a quote give n backslashes and
// a group boundary, 2n+1 give n and a literal quote; the program name ends at
// its closing quote or first blank.
KTN_CORE_API std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

struct Launch {
  std::wstring verb;                    // "open" for the shell's open, empty for a direct start
  std::wstring program;                 // as named (a path, a bare name, or "xdg-open")
  std::vector<std::wstring> arguments;  // without the program
  std::wstring directory;               // empty: the caller's
};

// Sees each launch instead of the system; returns the exit code the
// "started" process ends with, or nothing to make the start fail (file not found).
using LaunchRecorder = std::function<std::optional<DWORD>(const Launch&)>;
KTN_CORE_API LaunchRecorder SetLaunchRecorder(LaunchRecorder recorder);
KTN_CORE_API bool HasLaunchRecorder();

class KTN_CORE_API ScopedLaunchRecorder {
 public:
  explicit ScopedLaunchRecorder(LaunchRecorder recorder) : m_previous(SetLaunchRecorder(std::move(recorder))) {}
  ~ScopedLaunchRecorder() { SetLaunchRecorder(std::move(m_previous)); }
  ScopedLaunchRecorder(const ScopedLaunchRecorder&) = delete;
  ScopedLaunchRecorder& operator=(const ScopedLaunchRecorder&) = delete;

 private:
  LaunchRecorder m_previous;
};

// Starts a launch (through the recorder when one is installed) and returns a
// process handle, or null with the last error set. The program is resolved
// as CreateProcessW resolves it.
KTN_CORE_API HANDLE Start(const Launch& launch);
// The system path of a program name, or empty.
KTN_CORE_API std::string FindProgram(const std::wstring& program);
// How many processors the calling thread may run on (its affinity, which a pinned or limited
// process narrows below the machine's count); at least one.
KTN_CORE_API unsigned AllowedProcessors();

}  // namespace ktn::process
