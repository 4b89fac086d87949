// The resumable download engine (in the place of the closed engine the suite
// was built for, behind the same calls).
//
// A task downloads one address into one target file over HTTP(S). While it runs
// its data go into the task file "<target>.td" and its state into
// "<target>.td.cfg"; the target appears only when the whole file is there (the
// task file is renamed over it), and then the status is XL_STATUS_FINISHED (11).
// A task that breaks off (a dropped connection, an error reply of the 5xx kind)
// goes on at once where its data end, with an HTTP range request; so does a task
// made again for a target whose task files are there (or resumed from its task
// file), unless the task file was made for another address or for another
// version of the file (another length or validator): then it starts over. A
// task that gets no byte for the stall time (KTN_DOWNLOAD_STALL_SECONDS, default
// 60) fails with XL_STATUS_FAILED (12), as does one whose server refuses the
// address (4xx). Stopped or failed tasks keep their task files, so they can be
// resumed later.
//
// The state file is text: "KTN-TASK 1", then "url=", "total=" (the file's length,
// -1 while unknown) and "validator=" (the reply's ETag or Last-Modified) lines.
//
// Every function may be called from any thread; each task runs on a thread of
// its own.
#pragma once
#include "NetApi.h"

#include <win/Types.h>

#define XL_STATUS_CONNECTING 1
#define XL_STATUS_DOWNLOADING 2
#define XL_STATUS_FINISHED 11
#define XL_STATUS_FAILED 12
#define XL_STATUS_PAUSED 13

#define XL_ERROR_NOT_STARTED 0x10000001
#define XL_ERROR_BAD_PARAMETER 0x10000002
#define XL_ERROR_NO_TASK 0x10000003
#define XL_ERROR_CANNOT_WRITE 0x10000004
#define XL_ERROR_BAD_TASK_FILE 0x10000005
#define XL_ERROR_CANNOT_CONNECT 0x10000006
#define XL_ERROR_REFUSED 0x10000007
#define XL_ERROR_STALLED 0x10000008
#define XL_ERROR_TOO_LARGE 0x10000009
#define XL_ERROR_BUFFER_TOO_SMALL 0x10000016

// The engine is one per process, shared by every application in it. Each call
// starts it for one more user (non-zero when it runs) and is to be matched by
// one XLUninitDownloadEngine.
KTN_NET_API int XLInitDownloadEngine();
// Lets one user go. The last one's stop ends every task (their task files stay)
// and the engine; until then the others' tasks go on. 0 for a stop without a
// start, which changes nothing.
KTN_NET_API int XLUninitDownloadEngine();
// A new task; 0 and its id, or an error code.
KTN_NET_API DWORD XLURLDownloadToFile(LPCWSTR targetFile, LPCWSTR url, LPCWSTR referrer, long& taskId);
// Resumes the download of a task file "<target>.td".
KTN_NET_API DWORD XLContinueTaskFromTdFile(LPCWSTR taskFile, long& taskId);
// The task's status (1, 2, 13 running; 11 finished; 12 failed), its total size
// (0 while unknown) and the bytes it has.
KTN_NET_API DWORD XLQueryTaskInfo(long taskId, long& status, ULONGLONG& totalBytes, ULONGLONG& doneBytes);
// Pauses a running task; value receives the status it had.
KTN_NET_API DWORD XLPauseTask(long taskId, long& value);
KTN_NET_API DWORD XLContinueTask(long taskId);
// Ends the task and frees it.
KTN_NET_API void XLStopTask(long taskId);
// The text of an error code into text; length: in, the buffer's characters;
// out, the characters the text needs with its NUL.
KTN_NET_API DWORD XLGetErrorMsg(DWORD code, LPWSTR text, DWORD& length);
// The error code of a failed task (0 while it has none).
KTN_NET_API DWORD XLGetTaskError(long taskId);
