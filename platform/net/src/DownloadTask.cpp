/*
 * Runs one download on a worker thread. Start spawns Run, which repeats Once until an attempt
 * finishes, fails or is stopped, or until restarts or the stall time run out. Each attempt reads
 * the state file beside the target to choose between resuming the ".td" task file at its current
 * size and starting it over. It then runs one blocking libcurl transfer whose callbacks, through
 * DownloadTaskTransfer, judge the reply at its first bytes, append to the file and watch for a
 * stop or a stall. On success the task file is renamed to the target and the state file removed.
 */
#include "DownloadTask.h"

#include "DownloadReply.h"
#include "DownloadState.h"

#include <net/DownloadEngine.h>
#include <net/NetSettings.h>

#include "CurlLibrary.h"
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ktn {
namespace {

namespace fs = std::filesystem;

// Steady clock, so only differences between two readings mean anything; used for the stall timing.
long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The state of one attempt, shared with libcurl's callbacks.
struct DownloadTaskTransfer {
  DownloadTask* task;
  FILE* file;
  // Where this attempt's bytes start in the task file; Check sets it back to 0 when a whole reply
  // replaces the part on disk.
  uint64_t offset;
  net::DownloadReply reply;
  bool checked = false;  // the reply's headers were judged at its first bytes
  bool restart = false;  // the reply belongs to another version: start over
  bool writeFailed = false;
  bool stalled = false;
  bool tooLarge = false;  // the file would pass the engine's ceiling
  // Zero until Once sets it from the engine setting; OnWrite compares every chunk against it, so
  // it must be set before the transfer runs.
  uint64_t maxBytes = 0;

  // Every header line goes to the reply; the full length is returned so libcurl never aborts while
  // headers arrive.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    static_cast<DownloadTaskTransfer*>(user)->reply.TakeLine(data, size * count);
    return size * count;
  }

  // Judges the reply at its first bytes: a range of this version continues the
  // task file; a whole file replaces it; anything else ends the attempt.
  bool Check() {
    DownloadTask& task = *this->task;
    // Judge gets the offset asked for, plus the remembered total and validator, and chooses to
    // continue, replace, restart or refuse.
    const net::DownloadReply::Decision decision = reply.Judge(offset, task.m_knownTotal, task.m_validator);
    switch (decision.resume) {
      case net::DownloadReply::Resume::Restart:
        restart = true;
        return false;
      case net::DownloadReply::Resume::Refuse:
        return false;
      case net::DownloadReply::Resume::Whole:
        if (offset > 0) {
          // The server ignored the Range and sent the whole file. The buffered bytes are flushed
          // before truncating so none are written after the cut, and the file is rewound so the
          // new bytes start at 0.
          std::fflush(file);
          if (::ftruncate(::fileno(file), 0) != 0) {
            writeFailed = true;
            return false;
          }
          std::fseek(file, 0, SEEK_SET);
          offset = 0;
          task.m_done = 0;
        }
        break;
      case net::DownloadReply::Resume::Continue:
        break;
    }
    const int64_t total = decision.total;
    const std::string validator = reply.Validator();
    // The state file is rewritten only on a change, e.g. a fresh task's first reply turns total -1
    // into 1234, so a later resume sends the right If-Range.
    if (total != task.m_knownTotal || validator != task.m_validator) {
      task.m_knownTotal = total;
      task.m_validator = validator;
      task.WriteState();
    }
    // The announced size is tested before any byte is written; an unknown total (0 or less) is
    // caught only by the per-chunk test in OnWrite.
    if (total > 0 && static_cast<uint64_t>(total) > maxBytes) {
      tooLarge = true;
      return false;
    }
    // A total of 0 means unknown to readers of Total.
    task.m_total = total > 0 ? static_cast<uint64_t>(total) : 0;
    checked = true;
    return true;
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<DownloadTaskTransfer*>(user);
    // Check runs once, at the first body bytes. Returning 0 makes libcurl end the transfer, and
    // Once then reads the reason from the flags.
    if (!t->checked && !t->Check()) return 0;
    size_t n = size * count;
    // m_done includes bytes resumed from disk, so the ceiling covers the whole file, e.g. 900 on
    // disk + 200 new > 1000 stops the transfer.
    if (t->task->m_done + n > t->maxBytes) {
      t->tooLarge = true;
      return 0;
    }
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->writeFailed = true;
      return 0;
    }
    t->task->m_done += n;
    t->task->m_status = XL_STATUS_DOWNLOADING;
    // Each written chunk restarts the stall clock used here in OnProgress and in Run's retry test.
    t->task->m_lastProgressMs = NowMs();
    return n;
  }

  // Ends the attempt when the task is stopped or no byte came for the stall time.
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<DownloadTaskTransfer*>(user);
    // A non-zero return aborts the transfer; with stalled set, Once reports XL_ERROR_STALLED and
    // retries.
    if (NowMs() - t->task->m_lastProgressMs >= t->task->m_stallMs) {
      t->stalled = true;
      return 1;
    }
    std::lock_guard<std::mutex> lock(t->task->m_mutex);
    return t->task->m_stop ? 1 : 0;
  }
};

// These suffixes match the name ReadState builds from a target, so both find the same pair.
DownloadTask::DownloadTask(std::string target, std::string url)
    : m_target(std::move(target)),
      m_url(std::move(url)),
      m_taskFile(m_target + ".td"),
      m_stateFile(m_target + ".td.cfg") {}

// Stopping and joining here keeps the worker from outliving the members it uses.
DownloadTask::~DownloadTask() { Stop(); }

bool DownloadTask::ReadState(const std::string& target, std::string& url, int64_t& total, std::string& validator) {
  net::DownloadState state;
  // Static, so callers can inspect a task file pair with no task object.
  if (!net::DownloadState::Read(target + ".td.cfg", state)) return false;
  url = state.url;
  total = state.total;
  validator = state.validator;
  return true;
}

bool DownloadTask::WriteState() {
  net::DownloadState state;
  state.url = m_url;
  state.total = m_knownTotal;
  state.validator = m_validator;
  return state.Write(m_stateFile);
}

void DownloadTask::Start() {
  std::lock_guard<std::mutex> join(m_threadMutex);
  // Testing and assigning m_thread under m_threadMutex lets only one Start spawn. A worker that
  // ended but was not joined still counts, so Start does nothing until Stop joins it.
  if (m_thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = false;
  }
  // Set before the thread starts, so Status right after Start reads connecting.
  m_status = XL_STATUS_CONNECTING;
  m_thread = std::thread([this] { Run(); });
}

void DownloadTask::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag is set before notifying, so a Sleep in Run wakes at once and OnProgress sees it at
    // its next call.
    m_stop = true;
  }
  m_wake.notify_all();
  std::lock_guard<std::mutex> join(m_threadMutex);  // callers on several threads join once
  // Joined after m_mutex is released, since the worker takes m_mutex itself.
  if (m_thread.joinable()) m_thread.join();
}

bool DownloadTask::Sleep(long ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // False when stopped before or during the wait.
  m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; });
  return !m_stop;
}

void DownloadTask::Run() {
  // The stall time is read once per run, and the clock is reset so the first attempt gets a full
  // period.
  m_stallMs = net::DownloadStallSeconds() * 1000LL;
  m_lastProgressMs = NowMs();
  int restarts = 0;
  for (;;) {
    Attempt result = Once();
    switch (result) {
      case Attempt::Finished:
        m_status = XL_STATUS_FINISHED;
        return;
      case Attempt::Failed:
        m_status = XL_STATUS_FAILED;
        return;
      case Attempt::Stopped:
        return;
      case Attempt::Restart:
        // Restarts 1 to 3 try again; the fourth ends the task as a bad task file.
        if (++restarts <= 3) continue;
        m_error = XL_ERROR_BAD_TASK_FILE;
        m_status = XL_STATUS_FAILED;
        return;
      case Attempt::Retry:
        // Retries go on, 200 ms apart, until no byte has been written for the stall time. An error
        // set by the attempt is kept; stalled is used only when none was.
        if (NowMs() - m_lastProgressMs >= m_stallMs) {
          if (m_error == 0) m_error = XL_ERROR_STALLED;
          m_status = XL_STATUS_FAILED;
          return;
        }
        if (!Sleep(200)) return;
        break;
    }
  }
}

DownloadTask::Attempt DownloadTask::Once() {
  std::error_code ec;
  uint64_t offset = 0;
  if (!m_fresh) {
    std::string url, validator;
    int64_t total = -1;
    // Resumes only when the state file reads, names the same address and the task file exists; its
    // size becomes the offset.
    if (ReadState(m_target, url, total, validator) && url == m_url && fs::is_regular_file(m_taskFile, ec)) {
      offset = fs::file_size(m_taskFile, ec);
      m_knownTotal = total;
      m_validator = validator;
    } else {
      m_fresh = true;
    }
  }
  if (m_fresh) {
    // Starting over empties the task file and writes a state with no total or validator before any
    // byte, so a stop from here on leaves a resumable pair.
    fs::create_directories(fs::path(m_target).parent_path(), ec);
    FILE* f = std::fopen(m_taskFile.c_str(), "wb");
    if (!f) {
      m_error = XL_ERROR_CANNOT_WRITE;
      return Attempt::Failed;
    }
    std::fclose(f);
    m_knownTotal = -1;
    m_validator.clear();
    if (!WriteState()) {
      m_error = XL_ERROR_CANNOT_WRITE;
      return Attempt::Failed;
    }
    m_fresh = false;
    offset = 0;
  }
  m_done = offset;
  // 0 when the total is unknown.
  m_total = m_knownTotal > 0 ? static_cast<uint64_t>(m_knownTotal) : 0;

  // "r+b" keeps the bytes already there and needs the file to exist, which the branch above
  // ensures.
  FILE* file = std::fopen(m_taskFile.c_str(), "r+b");
  if (!file) {
    m_error = XL_ERROR_CANNOT_WRITE;
    return Attempt::Failed;
  }
  ::fseeko(file, static_cast<off_t>(offset), SEEK_SET);
  // A 1 MiB stdio buffer per thread: concurrent tasks never share one, and it outlives the file
  // until fclose.
  static thread_local std::vector<char> fileBuffer(1 << 20);
  std::setvbuf(file, fileBuffer.data(), _IOFBF, fileBuffer.size());

  // The callbacks get t's address, so it must live on this frame for the whole of easy_perform.
  DownloadTaskTransfer t{this, file, offset};
  t.maxBytes = static_cast<uint64_t>(net::DownloadMaxBytes());
  net::StartTransport();
  CURL* c = ktn::net::curl::easy_init();
  char errorText[CURL_ERROR_SIZE] = {};
  ktn::net::curl::easy_setopt(c, CURLOPT_URL, m_url.c_str());
  net::SetUpTransfer(c);
  ktn::net::curl::easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
  ktn::net::curl::easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024L);
  ktn::net::curl::easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  ktn::net::curl::easy_setopt(c, CURLOPT_HEADERFUNCTION, &DownloadTaskTransfer::OnHeader);
  ktn::net::curl::easy_setopt(c, CURLOPT_HEADERDATA, &t);
  ktn::net::curl::easy_setopt(c, CURLOPT_WRITEFUNCTION, &DownloadTaskTransfer::OnWrite);
  ktn::net::curl::easy_setopt(c, CURLOPT_WRITEDATA, &t);
  ktn::net::curl::easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  ktn::net::curl::easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &DownloadTaskTransfer::OnProgress);
  ktn::net::curl::easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_slist* headers = nullptr;
  if (offset > 0) {
    // Asks for the rest from the offset; with If-Range the server sends the whole file when the
    // version changed, which Check treats as Whole.
    ktn::net::curl::easy_setopt(c, CURLOPT_RANGE, (std::to_string(offset) + "-").c_str());
    if (!m_validator.empty()) headers = ktn::net::curl::slist_append(headers, ("If-Range: " + m_validator).c_str());
  }
  if (headers) ktn::net::curl::easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // Blocks until the transfer ends or a callback aborts it.
  CURLcode rc = ktn::net::curl::easy_perform(c);
  ktn::net::curl::easy_cleanup(c);
  if (headers) ktn::net::curl::slist_free_all(headers);
  // fclose flushes the buffer, so its failure may mean lost bytes and counts as a write failure.
  bool closed = std::fclose(file) == 0;

  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A stop wins over every other outcome: files and status stay as they are.
    if (m_stop) return Attempt::Stopped;
  }
  if (t.writeFailed || !closed) {
    m_error = XL_ERROR_CANNOT_WRITE;
    return Attempt::Failed;
  }
  if (t.tooLarge) {
    // What came of it is no part of a file worth resuming.
    std::remove(m_taskFile.c_str());
    std::remove(m_stateFile.c_str());
    m_error = XL_ERROR_TOO_LARGE;
    return Attempt::Failed;
  }
  if (t.restart) {
    m_fresh = true;
    return Attempt::Restart;
  }
  // 416 with an offset equal to the known total means the file is already complete and goes on to
  // the completion test; any other offset means the part does not match, so start over.
  if (t.reply.status == 416 && offset > 0) {
    if (static_cast<int64_t>(offset) != m_knownTotal) {
      m_fresh = true;
      return Attempt::Restart;
    }
  } else if (t.reply.status >= 400) {
    m_error = XL_ERROR_REFUSED;
    // 5xx replies are retried, 4xx end the task.
    return t.reply.status >= 500 ? Attempt::Retry : Attempt::Failed;
  } else if (rc != CURLE_OK) {
    m_error = t.stalled || rc == CURLE_OPERATION_TIMEDOUT ? XL_ERROR_STALLED : XL_ERROR_CANNOT_CONNECT;
    return Attempt::Retry;
  } else if (t.reply.status == 200 && !t.checked && offset > 0) {
    m_fresh = true;  // a whole, empty file in the place of our part
    return Attempt::Restart;
  } else if (t.reply.status != 200 && t.reply.status != 206) {
    m_error = XL_ERROR_REFUSED;
    return Attempt::Failed;
  } else if (!t.checked && !t.Check()) {
    m_error = XL_ERROR_REFUSED;
    return Attempt::Failed;
  }
  // Complete only with every announced byte.
  if (m_knownTotal >= 0 && static_cast<int64_t>(m_done.load()) != m_knownTotal) {
    m_error = XL_ERROR_CANNOT_CONNECT;
    return Attempt::Retry;
  }
  // The rename puts the file in place; the state file goes after it, so a later ReadState returns
  // false.
  if (std::rename(m_taskFile.c_str(), m_target.c_str()) != 0) {
    m_error = XL_ERROR_CANNOT_WRITE;
    return Attempt::Failed;
  }
  std::remove(m_stateFile.c_str());
  m_total = m_done.load();
  m_error = 0;
  return Attempt::Finished;
}

}  // namespace ktn
