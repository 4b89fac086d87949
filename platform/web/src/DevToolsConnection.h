// One engine process and the DevTools conversation with it over a socket
// handed to the child as its descriptors 3 (commands in) and 4 (replies
// out). A reader thread collects the replies and events; the owner's thread
// sends commands and waits for their replies, handling the events that arrive
// meanwhile in their order.
#pragma once

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ktn::web {

class DevToolsConnection {
 public:
  DevToolsConnection() = default;
  ~DevToolsConnection();
  DevToolsConnection(const DevToolsConnection&) = delete;
  DevToolsConnection& operator=(const DevToolsConnection&) = delete;

  // Starts the program with the arguments (the pipe switch is added). False
  // with the reason when it cannot be started.
  bool Launch(const std::string& program, const std::vector<std::string>& args, std::string* error);
  // Kills the process (and its children) and waits for it.
  void Close();
  pid_t Pid() const { return m_pid; }
  // The engine closed the conversation or was closed.
  bool Dead() const;

  // Sends a command; its id, or -1 when it could not be sent in time.
  int Send(const std::string& method, const nlohmann::json& params, const std::string& session = {},
           int timeoutMs = 2000);
  // Waits for the reply to id until the time-out. Events that arrive first go
  // to onEvent, on this thread, in their order (onEvent may send and wait
  // again). None on time-out or when the engine is gone.
  std::optional<nlohmann::json> Wait(int id, int timeoutMs, const std::function<void(nlohmann::json)>& onEvent);
  // The oldest event not handled yet; none when none waits.
  std::optional<nlohmann::json> TakeEvent();
  bool HasEvents() const;

  // Called on the reader thread whenever an event arrives or the engine goes.
  void SetWakeUp(std::function<void()> wakeUp);

 private:
  void ReadLoop(int fd);
  void Notify();

  pid_t m_pid = 0;
  int m_fd = -1;
  std::thread m_reader;
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<nlohmann::json> m_events;
  std::map<int, nlohmann::json> m_replies;
  bool m_dead = true;
  int m_nextId = 1;
  std::function<void()> m_wakeUp;
  std::mutex m_wakeLock;
};

}  // namespace ktn::web
