/*
 * Starts other programs through the Windows shell or CreateProcess. Each function returns 1 on
 * success and 0 otherwise.
 */
#include "AppUtils.h"

namespace AppUtils {

int ExecuteCommand(LPCTSTR lpszPath) {
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = _T("open");
  info.lpFile = lpszPath;
  info.nShow = SW_SHOWDEFAULT;
  if (!ShellExecuteEx(&info)) return 0;
  // Nothing waits here; the process handle is closed at once.
  if (info.hProcess) CloseHandle(info.hProcess);
  return 1;
}

int CreateProcessToRunCmd(LPCTSTR lpszCmdLine) {
  if (!lpszCmdLine) return 0;
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  // CreateProcess may write into its command-line buffer, so it gets a writable copy.
  CString cmdLine(lpszCmdLine);  // the command line may be written to
  if (!CreateProcess(nullptr, cmdLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0;
  cmdLine.ReleaseBuffer();
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  // The code starts at 1, so a failed GetExitCodeProcess also gives 0. The wait has no time limit.
  DWORD exitCode = 1;
  BOOL got = GetExitCodeProcess(pi.hProcess, &exitCode);
  CloseHandle(pi.hProcess);
  return got && exitCode == 0 ? 1 : 0;
}

}  // namespace AppUtils
