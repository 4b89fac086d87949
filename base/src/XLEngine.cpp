/*
 * Each function passes its arguments unchanged to the matching XL-prefixed download engine
 * function and returns its result. Its reference parameters, such as task ids, status, byte counts
 * and message length, are filled by that call.
 */
#include "XLEngine.h"

#include <net/DownloadEngine.h>

namespace XLEngine {

int InitDownloadEngine() { return XLInitDownloadEngine(); }
int UninitDownloadEngine() { return XLUninitDownloadEngine(); }
DWORD URLDownloadToFileW(LPCWSTR targetFile, LPCWSTR url, LPCWSTR referrer, long& taskId) {
  return XLURLDownloadToFile(targetFile, url, referrer, taskId);
}
DWORD ContinueTaskFromTdFile(LPCWSTR taskFile, long& taskId) { return XLContinueTaskFromTdFile(taskFile, taskId); }
DWORD QueryTaskInfo(long taskId, long& status, ULONGLONG& totalBytes, ULONGLONG& doneBytes) {
  return XLQueryTaskInfo(taskId, status, totalBytes, doneBytes);
}
DWORD PauseTask(long taskId, long& value) { return XLPauseTask(taskId, value); }
DWORD ContinueTask(long taskId) { return XLContinueTask(taskId); }
void StopTask(long taskId) { XLStopTask(taskId); }
DWORD GetErrorMsg(DWORD code, LPWSTR text, DWORD& length) { return XLGetErrorMsg(code, text, length); }

}  // namespace XLEngine
