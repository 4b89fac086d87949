/*
 * Runs an engine as a child process and carries NUL-ended JSON commands and replies over one
 * socket pair. Launch spawns the child in its own process group with the socket on descriptors 3
 * and 4, then starts a reader thread. That thread splits incoming bytes with
 * DevToolsMessageReader, files replies by id and queues events under m_lock, then signals
 * m_changed and the wake-up callback. Send numbers and writes commands from the owner's thread,
 * and Wait blocks on m_changed until its reply arrives, passing queued events to a callback first.
 * Close tears down in a set order: kill, shutdown, join, close, reap.
 */
#include "DevToolsConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DevToolsMessageReader.h"

// The child gets the parent's environment unchanged.
extern char** environ;

namespace ktn::web {
namespace {

// KTN_WEB_TRACE=1 writes the conversation to standard error (cut to a line each).
bool Tracing() {
  // Read once, on the first call; later changes to the variable have no effect.
  static const bool on = [] {
    const char* v = std::getenv("KTN_WEB_TRACE");
    // Unset, empty or starting with '0' means off, so "0" and "00" both disable tracing.
    return v && *v && *v != '0';
  }();
  return on;
}

void Trace(const char* direction, const std::string& text) {
  if (Tracing()) std::fprintf(stderr, "web %s %.400s\n", direction, text.c_str());
}

}  // namespace

DevToolsConnection::~DevToolsConnection() { Close(); }

bool DevToolsConnection::Launch(const std::string& program, const std::vector<std::string>& args, std::string* error) {
  // A second Launch first ends the earlier process and reader thread, so one object owns at most
  // one engine.
  Close();
  int fds[2];
  // SOCK_CLOEXEC keeps both ends out of the child; only the dup2 copies on 3 and 4 survive the
  // exec, because dup2 clears the close-on-exec flag on its target.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    *error = std::string("socketpair: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Both descriptors are the same socket end: the engine reads commands from 3 and writes replies
  // to 4.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 4);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A process group of its own: closing kills the engine's helpers with it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 makes the child's pid its group id, which is what lets Close kill -m_pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // An empty mask and default handling for every signal, so the child inherits none of the
  // parent's blocked or ignored signals.
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back("--remote-debugging-pipe");
  std::vector<char*> argv;
  // The strings in all outlive the spawn call, so these pointers stay valid while argv is used.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns its error number rather than setting errno, hence strerror(rc) below.
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent drops the child's end on success too, so the reader sees end-of-file once the
  // engine exits.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    *error = program + ": " + std::strerror(rc);
    return false;
  }
  m_pid = pid;
  m_fd = fds[0];
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_dead = false;
    m_events.clear();
    m_replies.clear();
  }
  // The descriptor is captured by value, because Close sets m_fd to -1 while the thread may still
  // be reading.
  m_reader = std::thread([this, fd = m_fd] { ReadLoop(fd); });
  return true;
}

void DevToolsConnection::Close() {
  if (m_pid > 0) {
    // The group kill reaches the engine's helpers; the direct kill still reaches the child if the
    // group kill fails.
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
  }
  // shutdown wakes the reader's blocking read so the join cannot hang. The descriptor is closed
  // only after the join, so its number cannot be reused while a read is still in progress.
  if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
  if (m_reader.joinable()) m_reader.join();
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (m_pid > 0) {
    int status = 0;
    // Retries on EINTR so the child is always reaped.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  m_pid = 0;
  std::lock_guard<std::mutex> guard(m_lock);
  // Set even when nothing was launched, so Send on a fresh or closed object returns -1.
  m_dead = true;
}

bool DevToolsConnection::Dead() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dead;
}

void DevToolsConnection::SetWakeUp(std::function<void()> wakeUp) {
  std::lock_guard<std::mutex> guard(m_wakeLock);
  // m_wakeLock is separate from m_lock, so the callback runs without holding the message lock.
  m_wakeUp = std::move(wakeUp);
}

void DevToolsConnection::Notify() {
  std::lock_guard<std::mutex> guard(m_wakeLock);
  // Held during the call, so SetWakeUp waits for a running callback to finish; a callback that
  // calls SetWakeUp would block here.
  if (m_wakeUp) m_wakeUp();
}

void DevToolsConnection::ReadLoop(int fd) {
  DevToolsMessageReader reader;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero is end-of-file and a negative value is a lasting error; either one ends the
    // conversation.
    if (n <= 0) break;
    std::vector<nlohmann::json> messages = reader.Feed(buffer, static_cast<size_t>(n));
    if (messages.empty()) continue;
    bool events = false;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      for (nlohmann::json& m : messages) {
        if (Tracing()) Trace("<-", m.dump());
        auto id = m.find("id");
        // A message with an integer id is a reply and replaces any earlier one with the same id. A
        // message with a method and no id is an event. Anything else is dropped.
        if (id != m.end() && id->is_number_integer()) {
          int key = id->get<int>();
          m_replies[key] = std::move(m);
        } else if (m.contains("method")) {
          m_events.push_back(std::move(m));
          events = true;
        }
      }
    }
    // Every batch wakes the waiters, but the callback runs only when events came, because replies
    // are picked up by Wait.
    m_changed.notify_all();
    if (events) Notify();
  }
  {
    // Death is published under the lock, so Wait and Send see it together with the last messages.
    std::lock_guard<std::mutex> guard(m_lock);
    m_dead = true;
  }
  m_changed.notify_all();
  Notify();
}

int DevToolsConnection::Send(const std::string& method, const nlohmann::json& params, const std::string& session,
                             int timeoutMs) {
  int id;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // The id is taken under the lock, so ids stay unique across threads, starting at 1.
    if (m_dead || m_fd < 0) return -1;
    id = m_nextId++;
  }
  nlohmann::json message{
      {"id", id}, {"method", method}, {"params", params.is_null() ? nlohmann::json::object() : params}};
  if (!session.empty()) message["sessionId"] = session;
  // The replace handler turns invalid UTF-8 into replacement characters instead of throwing.
  std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Trace("->", text);
  // The NUL byte ends the message, the same framing the reader splits on.
  text.push_back('\0');
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL avoids SIGPIPE if the engine has gone; MSG_DONTWAIT lets a full socket be
    // waited on with poll, bounded by the deadline.
    ssize_t n = send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return -1;
      pollfd p{m_fd, POLLOUT, 0};
      poll(&p, 1, static_cast<int>(left.count()));
      continue;
    }
    return -1;
  }
  return id;
}

std::optional<nlohmann::json> DevToolsConnection::Wait(int id, int timeoutMs,
                                                       const std::function<void(nlohmann::json)>& onEvent) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    // The lock is released around each callback, so the reader keeps filing messages and the
    // callback may Send and Wait again.
    while (!m_events.empty()) {
      nlohmann::json event = std::move(m_events.front());
      m_events.pop_front();
      lock.unlock();
      if (onEvent) onEvent(std::move(event));
      lock.lock();
    }
    // Events are drained before the reply is checked, so events that came before the reply are
    // handled first.
    auto reply = m_replies.find(id);
    if (reply != m_replies.end()) {
      nlohmann::json out = std::move(reply->second);
      m_replies.erase(reply);
      return out;
    }
    // Checked after the reply, so a reply that arrived just before the engine died is still
    // returned.
    if (m_dead) return std::nullopt;
    // A time-out ends the wait only if nothing relevant arrived in the meantime; otherwise the
    // loop handles it. Once the deadline has passed, each further wait returns at once.
    if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_events.empty() &&
        m_replies.find(id) == m_replies.end())
      return std::nullopt;
  }
}

std::optional<nlohmann::json> DevToolsConnection::TakeEvent() {
  std::lock_guard<std::mutex> guard(m_lock);
  // For owners who drain events after a wake-up, outside Wait.
  if (m_events.empty()) return std::nullopt;
  nlohmann::json event = std::move(m_events.front());
  m_events.pop_front();
  return event;
}

bool DevToolsConnection::HasEvents() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return !m_events.empty();
}

}  // namespace ktn::web
