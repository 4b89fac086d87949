/*
 * Keeps the process-wide table of download tasks behind the XL functions. Tasks are numbered from
 * 1 and stay listed until XLStopTask or the last XLUninitDownloadEngine. The engine mutex guards
 * only the table, the paused flags and the user count. A task's Start and Stop are always called
 * after the lock is released, so a stop that waits for its worker never blocks other callers.
 * XLInitDownloadEngine must come first: before it, every start fails with XL_ERROR_NOT_STARTED.
 */
#include <net/DownloadEngine.h>

#include "DownloadTask.h"

#include <net/NetSettings.h>

#include <win/CodePage.h>
#include <win/Paths.h>

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct Engine {
  struct Entry {
    std::shared_ptr<ktn::DownloadTask> task;
    bool paused = false;  // by XLPauseTask, until XLContinueTask
  };
  std::mutex mutex;
  // The engine is shared by every application of the process: each start counts a user, each
  // stop lets one go, and the engine runs until the last of them stops it.
  int users = 0;
  long nextId = 1;
  std::map<long, Entry> tasks;
};

Engine& TheEngine() {
  // The engine is never deleted, so it stays valid during process exit.
  static Engine* engine = new Engine;
  return *engine;
}

std::shared_ptr<ktn::DownloadTask> Find(long id) {
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> lock(e.mutex);
  auto it = e.tasks.find(id);
  return it == e.tasks.end() ? nullptr : it->second.task;
}

bool IsHttp(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::strlen(p);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

DWORD StartTask(const std::string& target, const std::string& url, long& taskId) {
  Engine& e = TheEngine();
  // The task is built before the lock is taken. When the engine has no user it is dropped without
  // being started, and taskId is left unchanged.
  auto task = std::make_shared<ktn::DownloadTask>(target, url);
  {
    std::lock_guard<std::mutex> lock(e.mutex);
    if (e.users == 0) return XL_ERROR_NOT_STARTED;
    taskId = e.nextId++;
    e.tasks[taskId].task = task;
  }
  task->Start();
  return 0;
}

}  // namespace

// Always returns 1. Each call adds one user, and XLUninitDownloadEngine must be called once for
// each of them.
int XLInitDownloadEngine() {
  ktn::net::StartTransport();
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> lock(e.mutex);
  ++e.users;
  return 1;
}

int XLUninitDownloadEngine() {
  Engine& e = TheEngine();
  std::map<long, Engine::Entry> tasks;
  {
    std::lock_guard<std::mutex> lock(e.mutex);
    if (e.users == 0) return 0;  // a stop without its start
    if (--e.users > 0) return 1;  // others still use it
    // The table is swapped out under the lock, and its tasks are stopped outside it. Every id is
    // unknown from here on.
    tasks.swap(e.tasks);
  }
  for (auto& [id, entry] : tasks) entry.task->Stop();
  return 1;
}

DWORD XLURLDownloadToFile(LPCWSTR targetFile, LPCWSTR url, LPCWSTR, long& taskId) {
  if (!targetFile || !*targetFile || !url) return XL_ERROR_BAD_PARAMETER;
  std::string address = CodePage::ToUtf8(url);
  if (!IsHttp(address)) return XL_ERROR_BAD_PARAMETER;
  return StartTask(ktn::paths::Native(targetFile), address, taskId);
}

DWORD XLContinueTaskFromTdFile(LPCWSTR taskFile, long& taskId) {
  if (!taskFile) return XL_ERROR_BAD_PARAMETER;
  std::string td = ktn::paths::Native(taskFile);
  // The task file is the target's path with ".td" added, so "/a/f.zip.td" names the target
  // "/a/f.zip". A path of three characters or fewer is refused.
  if (td.size() <= 3 || td.compare(td.size() - 3, 3, ".td") != 0) return XL_ERROR_BAD_TASK_FILE;
  std::string target = td.substr(0, td.size() - 3);
  std::string url, validator;
  int64_t total = -1;
  // Only the address is used here; the task reads its own state again when it starts.
  if (!ktn::DownloadTask::ReadState(target, url, total, validator) || !IsHttp(url)) return XL_ERROR_BAD_TASK_FILE;
  return StartTask(target, url, taskId);
}

DWORD XLQueryTaskInfo(long taskId, long& status, ULONGLONG& totalBytes, ULONGLONG& doneBytes) {
  std::shared_ptr<ktn::DownloadTask> task;
  bool paused;
  {
    Engine& e = TheEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    auto it = e.tasks.find(taskId);
    if (it == e.tasks.end()) return XL_ERROR_NO_TASK;
    task = it->second.task;
    paused = it->second.paused;
  }
  long s = task->Status();
  // A paused task reports XL_STATUS_PAUSED unless it has already finished or failed, which it
  // reports as is.
  status = paused && s != XL_STATUS_FINISHED && s != XL_STATUS_FAILED ? XL_STATUS_PAUSED : s;
  totalBytes = task->Total();
  doneBytes = task->Done();
  return 0;
}

DWORD XLPauseTask(long taskId, long& value) {
  auto task = Find(taskId);
  if (!task) return XL_ERROR_NO_TASK;
  // value receives the status from before the stop. A finished or failed task is neither stopped
  // nor marked paused.
  value = task->Status();
  if (value == XL_STATUS_FINISHED || value == XL_STATUS_FAILED) return 0;
  task->Stop();
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> lock(e.mutex);
  // The task is looked up again because XLStopTask may have removed it while Stop ran unlocked; in
  // that case no flag is set.
  auto it = e.tasks.find(taskId);
  if (it != e.tasks.end()) it->second.paused = true;
  return 0;
}

DWORD XLContinueTask(long taskId) {
  std::shared_ptr<ktn::DownloadTask> task;
  {
    Engine& e = TheEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    auto it = e.tasks.find(taskId);
    if (it == e.tasks.end()) return XL_ERROR_NO_TASK;
    // Continuing a task that is not paused does nothing and still returns 0.
    if (!it->second.paused) return 0;
    it->second.paused = false;
    task = it->second.task;
  }
  task->Stop();  // the paused worker has ended; make sure before starting again
  task->Start();
  return 0;
}

void XLStopTask(long taskId) {
  std::shared_ptr<ktn::DownloadTask> task;
  {
    Engine& e = TheEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    auto it = e.tasks.find(taskId);
    if (it == e.tasks.end()) return;
    task = it->second.task;
    // Removing the id first means no other call can find the task while it is being stopped.
    e.tasks.erase(it);
  }
  task->Stop();
}

DWORD XLGetTaskError(long taskId) {
  auto task = Find(taskId);
  return task ? task->Error() : XL_ERROR_NO_TASK;
}

DWORD XLGetErrorMsg(DWORD code, LPWSTR text, DWORD& length) {
  const wchar_t* message;
  switch (code) {
    case 0:
      message = L"成功。";
      break;
    case XL_ERROR_NOT_STARTED:
      message = L"下载引擎未启动。";
      break;
    case XL_ERROR_BAD_PARAMETER:
      message = L"参数无效：目标文件或下载地址不正确。";
      break;
    case XL_ERROR_NO_TASK:
      message = L"下载任务不存在。";
      break;
    case XL_ERROR_CANNOT_WRITE:
      message = L"无法写入目标文件或任务文件。";
      break;
    case XL_ERROR_BAD_TASK_FILE:
      message = L"任务文件不存在或已损坏。";
      break;
    case XL_ERROR_CANNOT_CONNECT:
      message = L"无法连接服务器或连接中断。";
      break;
    case XL_ERROR_REFUSED:
      message = L"服务器拒绝了下载请求。";
      break;
    case XL_ERROR_STALLED:
      message = L"下载长时间没有进展，已停止。";
      break;
    case XL_ERROR_TOO_LARGE:
      message = L"文件超过下载大小的上限。";
      break;
    case XL_ERROR_BUFFER_TOO_SMALL:
      message = L"缓冲区太小。";
      break;
    default:
      message = L"未知错误。";
      break;
  }
  // The length is counted in wide characters with the terminating NUL included, so a 5-character
  // message needs 6. A null buffer or a smaller length only reports that size and returns
  // XL_ERROR_BUFFER_TOO_SMALL.
  DWORD needed = static_cast<DWORD>(std::wcslen(message) + 1);
  if (!text || length < needed) {
    length = needed;
    return XL_ERROR_BUFFER_TOO_SMALL;
  }
  std::wmemcpy(text, message, needed);
  length = needed;
  return 0;
}
