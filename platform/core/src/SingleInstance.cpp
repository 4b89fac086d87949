/*
 * Lets only one copy of a named program run per user and passes one-line requests from later
 * copies to the first. Acquire takes an exclusive flock on a lock file in a private runtime
 * folder. The holder then calls Serve, which binds a Unix socket beside the lock and starts a
 * thread that reads one line per connection and hands it to the handler. A later copy gets
 * Status::Running and calls Forward, which connects, sends its line and waits for "ok". Both sides
 * check that the folder and the peer belong to the effective user, and Release, also run by the
 * destructor, stops the server and drops the lock.
 */
#include <win/SingleInstance.h>

#include <win/CodePage.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace ktn {

namespace {

using Clock = std::chrono::steady_clock;

std::wstring Wide(const std::string& s) { return CodePage::FromUtf8(s); }

// Builds a message of the form "what path: system error text" in wide form.
std::wstring SystemError(const char* what, const std::string& path, int err) {
  return Wide(std::string(what) + " " + path + ": " + std::strerror(err));
}

// The folder is the user's own and closed to everyone else.
bool FolderIsPrivate(const std::string& folder, std::wstring& error) {
  struct stat st{};
  // lstat does not follow a symbolic link, so a link in the folder's place is seen as a
  // non-directory and refused.
  if (::lstat(folder.c_str(), &st) != 0) {
    error = SystemError("cannot read", folder, errno);
    return false;
  }
  // 077 masks the group and other permission bits; any of them set, another owner or a non-folder
  // all fail.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    error = Wide("the runtime folder " + folder + " is not a private folder of this user");
    return false;
  }
  return true;
}

// Creates the folder with mode 0700 if it is missing, then checks it; unsafe is set only when the
// folder exists but fails the privacy check, which lets Acquire tell Unsafe from Failed.
bool MakePrivateFolder(const std::string& folder, std::wstring& error, bool& unsafe) {
  unsafe = false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    // Parents of a configured folder are made as the user's umask says.
    std::string parent = folder.substr(0, folder.find_last_of('/'));
    if (errno == ENOENT && !parent.empty()) {
      // Each prefix ending at a slash is made in turn with errors ignored, then the folder is
      // tried once more; for /a/b/c this makes /a, then /a/b.
      for (size_t i = 1; i <= parent.size(); ++i)
        if (i == parent.size() || parent[i] == '/') ::mkdir(parent.substr(0, i).c_str(), 0755);
      if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = SystemError("cannot make", folder, errno);
        return false;
      }
    } else {
      error = SystemError("cannot make", folder, errno);
      return false;
    }
  }
  if (!FolderIsPrivate(folder, error)) {
    unsafe = true;
    return false;
  }
  return true;
}

bool PeerIsSameUser(int fd) {
  struct ucred cred{};
  socklen_t len = sizeof cred;
  // SO_PEERCRED gives the credentials of the process at the other end of a Unix socket; failing to
  // read them counts as a different user.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == ::geteuid();
}

// Waits for fd to become readable until the deadline; false on time-out.
bool WaitReadable(int fd, Clock::time_point deadline) {
  for (;;) {
    // The time left is recomputed on each turn, so restarts after EINTR do not stretch the total
    // wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    // A poll time-out (r == 0) loops back, finds no time left and returns false.
    if (r < 0 && errno != EINTR) return false;
  }
}

// One line (without its end) of at most limit bytes; false when the peer
// stopped early, sent too much or took too long.
bool ReadLine(int fd, size_t limit, Clock::time_point deadline, std::string& line) {
  line.clear();
  for (;;) {
    if (!WaitReadable(fd, deadline)) return false;
    char buf[256];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      // Bytes after the newline in the same chunk are dropped; each connection carries one line.
      if (buf[i] == '\n') return true;
      line += buf[i];
    }
    // Checked after each chunk that held no newline.
    if (line.size() > limit) return false;
  }
}

bool SendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE; send fails instead and this returns
    // false.
    ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // sun_path also needs room for the terminating null, so a path exactly its size is refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string PlainName(const std::wstring& name) {
  std::string out;
  for (wchar_t c : name) {
    // Anything other than ASCII letters, digits, dash and underscore becomes an underscore, so "my
    // app/1" gives "my_app_1" and the name adds no path separators; an empty name becomes
    // "program".
    bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    out += plain ? static_cast<char>(c) : '_';
  }
  return out.empty() ? std::string("program") : out;
}

}  // namespace

// The server thread works on this object through a raw pointer, so it must outlive the thread;
// StopServing joins the thread before resetting any field.
struct SingleInstance::State {
  std::string name;
  std::string folder;
  int lockFd = -1;
  int listenFd = -1;
  int stopPipe[2] = {-1, -1};
  std::thread server;
  Handler handler;

  void Run() {
    for (;;) {
      pollfd p[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
      // Blocks until a client connects or StopServing writes to the pipe; the pipe is checked
      // first, so a stop request wins over waiting connections.
      int r = ::poll(p, 2, -1);
      if (r < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      // A failed accept is skipped rather than ending the server.
      if (fd < 0) continue;
      std::string line;
      // A slow or silent sender is dropped after a short while, so it cannot
      // keep others from being heard.
      if (PeerIsSameUser(fd) && ReadLine(fd, kMaxRequestBytes, Clock::now() + std::chrono::seconds(2), line)) {
        // The handler runs on the server thread, one request at a time, and "ok" is sent only
        // after it returns, so a Forward caller's time-out must cover the handler's work.
        if (handler) handler(line);
        SendAll(fd, "ok\n");
      }
      ::close(fd);
    }
  }
};

// Nothing touches the file system here; the folder is made and checked in Acquire.
SingleInstance::SingleInstance(std::wstring name, std::string folder) : m_state(std::make_unique<State>()) {
  m_state->name = PlainName(name);
  m_state->folder = folder.empty() ? DefaultFolder() : folder;
}

SingleInstance::~SingleInstance() { Release(); }

// Can be called repeatedly, since each step first checks its descriptor.
void SingleInstance::Release() {
  StopServing();
  if (m_state->lockFd >= 0) {
    ::close(m_state->lockFd);  // the lock goes with the last descriptor
    m_state->lockFd = -1;
  }
}

// Order: KTN_RUNTIME_DIR as given, else a ktn folder under XDG_RUNTIME_DIR, else /tmp/ktn-<uid>,
// such as /tmp/ktn-1000.
std::string SingleInstance::DefaultFolder() {
  if (const char* dir = std::getenv("KTN_RUNTIME_DIR"); dir && *dir) return dir;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return std::string(run) + "/ktn";
  return "/tmp/ktn-" + std::to_string(::geteuid());
}

const std::string& SingleInstance::Folder() const { return m_state->folder; }
// For name "editor" in /run/user/1000/ktn this gives /run/user/1000/ktn/editor.lock.
std::string SingleInstance::LockPath() const { return m_state->folder + "/" + m_state->name + ".lock"; }
std::string SingleInstance::SocketPath() const { return m_state->folder + "/" + m_state->name + ".sock"; }
bool SingleInstance::IsFirst() const { return m_state->lockFd >= 0; }

// Returns First when this object holds the lock, also on a repeat call; Running when another
// process holds it; Unsafe when the folder or lock file fails the ownership checks; Failed with
// error filled on other errors.
SingleInstance::Status SingleInstance::Acquire(std::wstring& error) {
  error.clear();
  if (m_state->lockFd >= 0) return Status::First;
  bool unsafe = false;
  if (!MakePrivateFolder(m_state->folder, error, unsafe)) return unsafe ? Status::Unsafe : Status::Failed;
  std::string path = LockPath();
  // O_NOFOLLOW makes open fail with ELOOP on a symbolic link, which is reported as Unsafe.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = SystemError("cannot open", path, errno);
    return errno == ELOOP ? Status::Unsafe : Status::Failed;
  }
  struct stat st{};
  // fstat looks at the opened descriptor rather than the name, so the checks apply to the very
  // file that gets locked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    error = Wide("the lock file " + path + " is not this user's own");
    return Status::Unsafe;
  }
  for (;;) {
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; flock locks go
    // when their process ends, so a copy that died leaves no lock behind.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Status::Running;
    error = SystemError("cannot lock", path, err);
    return Status::Failed;
  }
  m_state->lockFd = fd;
  return Status::First;
}

bool SingleInstance::Serve(Handler handler) {
  // Needs the lock from Acquire and no server already running; otherwise false.
  if (m_state->lockFd < 0 || m_state->listenFd >= 0) return false;
  std::string path = SocketPath();
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return false;
  // The lock is ours: a socket file left here belongs to a copy that ended.
  ::unlink(path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // chmod narrows the socket to its owner, and the stop pipe is made here so Run has both
  // descriptors to poll; any failure undoes the socket and its file.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 8) != 0 || ::pipe2(m_state->stopPipe, O_CLOEXEC) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  m_state->listenFd = fd;
  m_state->handler = std::move(handler);
  m_state->server = std::thread([s = m_state.get()] { s->Run(); });
  return true;
}

void SingleInstance::StopServing() {
  State& s = *m_state;
  if (s.listenFd < 0) return;
  char c = 0;
  // One byte on the pipe wakes Run's poll; the write is repeated only on EINTR.
  while (::write(s.stopPipe[1], &c, 1) < 0 && errno == EINTR) {
  }
  // Joined before closing, so the thread never polls a closed descriptor; removing the socket file
  // makes later Forward calls fail to connect.
  if (s.server.joinable()) s.server.join();
  ::close(s.listenFd);
  ::close(s.stopPipe[0]);
  ::close(s.stopPipe[1]);
  s.listenFd = s.stopPipe[0] = s.stopPipe[1] = -1;
  ::unlink(SocketPath().c_str());
  s.handler = nullptr;
}

// Sends request as one line to the copy holding the lock and waits up to timeoutMs in all for
// "ok"; true only on that answer.
bool SingleInstance::Forward(const std::string& request, DWORD timeoutMs, std::wstring& error) {
  error.clear();
  // The size limit matches what Run accepts, and a newline inside would end the request early.
  if (request.size() > kMaxRequestBytes || request.find('\n') != std::string::npos) {
    error = L"the request is not one short line";
    return false;
  }
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string path = SocketPath();
  sockaddr_un addr;
  if (!FillAddress(path, addr)) {
    error = Wide("the socket path is too long: " + path);
    return false;
  }
  for (;;) {
    // The folder is checked again before each try, since it may have been replaced between tries.
    if (!FolderIsPrivate(m_state->folder, error)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = SystemError("cannot make a socket for", path, errno);
      return false;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::string answer;
      // The peer is checked before anything is sent; the answer is capped at 16 bytes and must be
      // exactly "ok".
      bool ok = PeerIsSameUser(fd) && SendAll(fd, request + "\n") && ReadLine(fd, 16, deadline, answer) &&
                answer == "ok";
      ::close(fd);
      if (ok) return true;
      error = Wide("the running copy did not answer at " + path);
      return false;
    }
    int err = errno;
    ::close(fd);
    // Not listening yet (still starting) or gone: try again until the time is up.
    if (Clock::now() + std::chrono::milliseconds(50) >= deadline) {
      error = SystemError("no running copy answered at", path, err);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace ktn
