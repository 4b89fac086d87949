// XLEngine: the suite's only way to the download engine; every call goes to
// the engine's function of the same role, and its result comes back unchanged.
#pragma once

#include <win/Platform.h>

namespace XLEngine {

AFX_EXT_CLASS int InitDownloadEngine();
AFX_EXT_CLASS int UninitDownloadEngine();
AFX_EXT_CLASS DWORD URLDownloadToFileW(LPCWSTR targetFile, LPCWSTR url, LPCWSTR referrer, long& taskId);
AFX_EXT_CLASS DWORD ContinueTaskFromTdFile(LPCWSTR taskFile, long& taskId);
AFX_EXT_CLASS DWORD QueryTaskInfo(long taskId, long& status, ULONGLONG& totalBytes, ULONGLONG& doneBytes);
AFX_EXT_CLASS DWORD PauseTask(long taskId, long& value);
AFX_EXT_CLASS DWORD ContinueTask(long taskId);
AFX_EXT_CLASS void StopTask(long taskId);
AFX_EXT_CLASS DWORD GetErrorMsg(DWORD code, LPWSTR text, DWORD& length);

}  // namespace XLEngine
