// One task of the download engine: a worker thread that fills the task file and
// puts the target in place.
#pragma once

#include <win/Types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace ktn {

class DownloadTask {
 public:
  DownloadTask(std::string target, std::string url);
  ~DownloadTask();
  DownloadTask(const DownloadTask&) = delete;
  DownloadTask& operator=(const DownloadTask&) = delete;

  // The state of a task file pair: its address, size and validator; false
  // when the ".td.cfg" file is missing or unreadable.
  static bool ReadState(const std::string& target, std::string& url, int64_t& total, std::string& validator);

  void Start();
  // Ends the worker; the task files stay.
  void Stop();
  long Status() const { return m_status; }
  uint64_t Total() const { return m_total; }
  uint64_t Done() const { return m_done; }
  DWORD Error() const { return m_error; }

 private:
  enum class Attempt { Finished, Failed, Retry, Restart, Stopped };
  void Run();
  Attempt Once();
  bool WriteState();
  bool Sleep(long ms);

  std::string m_target;
  std::string m_url;
  std::string m_taskFile;
  std::string m_stateFile;
  std::thread m_thread;
  std::mutex m_threadMutex;  // starting and joining the worker
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::atomic<long> m_status{1};
  std::atomic<uint64_t> m_total{0};
  std::atomic<uint64_t> m_done{0};
  std::atomic<DWORD> m_error{0};
  std::string m_validator;
  int64_t m_knownTotal = -1;
  bool m_fresh = false;         // the next attempt starts over
  long long m_stallMs = 60000;  // the setting, read as the worker starts
  long long m_lastProgressMs = 0;

  friend struct DownloadTaskTransfer;
};

}  // namespace ktn
