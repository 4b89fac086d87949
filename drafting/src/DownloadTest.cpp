/*
 * Runs the TestXL command. Two prompts fill 257-character buffers, then Download starts the
 * engine, hands it one task and polls it once per step, printing progress until the task finishes,
 * fails, is broken off with Esc, stops answering queries or passes the time limit. After a
 * successful start, every return shuts the engine down, and a task that was accepted is stopped
 * before that shutdown, so a later run can start the engine again.
 */
#include "DownloadTest.h"

#include <win/Clock.h>
#include <win/MessageBox.h>

#include "XLEngine.h"
#include "cad/AcEd.h"

namespace {
// The engine's code for an error text that does not fit the buffer.
const DWORD kBufferTooSmall = 0x10000016;
}  // namespace

// If either prompt returns anything but RTNORM, as it does on Esc, the command ends before the
// engine is touched.
CDownloadTest::Result CDownloadTest::Run() {
  ACHAR url[257] = {}, target[257] = {};
  if (acedGetString(0, L"\n请输入URL地址:", url) != RTNORM) return Cancelled;
  if (acedGetString(0, L"\n请输入保存路径+文件名:", target) != RTNORM) return Cancelled;
  return Download(url, target);
}

CDownloadTest::Result CDownloadTest::Download(LPCWSTR url, LPCWSTR target) {
  if (!XLEngine::InitDownloadEngine()) {
    acutPrintf(L"\nInitialize download engine failed.");
    return EngineFailed;
  }
  Result result = Dropped;
  long taskId = 0;
  const DWORD error = XLEngine::URLDownloadToFileW(target, url, L"", taskId);
  if (error != 0) {
    wchar_t text[512] = {};
    DWORD length = 0;
    DWORD r = XLEngine::GetErrorMsg(error, text, length);
    // The first call is made with length 0 and reports the length it needs. That length is capped
    // at 511, one less than the buffer, before the second call.
    if (r == kBufferTooSmall) {
      length = length > 511 ? 511 : length;
      r = XLEngine::GetErrorMsg(error, text, length);
    }
    if (r == 0) ::MessageBoxW(nullptr, text, L"TestXL", MB_OK | MB_ICONERROR);
    XLEngine::UninitDownloadEngine();
    return TaskRefused;
  }
  acutPrintf(L"\nBegin download file.");
  const ULONGLONG started = GetTickCount64();
  while (true) {
    Sleep(m_stepMilliseconds);
    if (acedUsrBrk()) {
      acutPrintf(L"\n下载已取消.");
      result = Interrupted;
      break;
    }
    long state = -1;
    ULONGLONG total = 0, received = 0;
    // A failed query ends the loop with the result still Dropped.
    if (XLEngine::QueryTaskInfo(taskId, state, total, received) != 0) break;
    // The percentage is received over total times 100, so 150000 of 300000 prints 50.00%. When the
    // total is 0 the zero-size line is printed instead.
    if (total != 0)
      acutPrintf(L"\nDownload progress:%.2f%%", (double)received / (double)total * 100.0);
    else
      acutPrintf(L"\nFile size is zero.");
    if (state == 11) {
      acutPrintf(L"\nDownload successfully.");
      result = Finished;
      break;
    }
    if (state == 12) {
      acutPrintf(L"\nDownload failed.");
      result = Failed;
      break;
    }
    // The limit is checked only after the state, so a task that ends in the same step still counts
    // as finished. With a 200 ms limit and 20 ms steps it stops after about ten polls.
    if (GetTickCount64() - started >= m_limitMilliseconds) {
      acutPrintf(L"\n下载超过 %u 秒, 已停止.", (unsigned)(m_limitMilliseconds / 1000));
      result = TimedOut;
      break;
    }
  }
  XLEngine::StopTask(taskId);
  XLEngine::UninitDownloadEngine();
  return result;
}
