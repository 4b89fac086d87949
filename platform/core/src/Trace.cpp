/*
 * Sends tagged trace messages as Unix datagrams to a viewer socket, or hands them to an in-process
 * capture hook when one is set. SocketPath picks the socket name and Address turns it into a
 * socket address. Send writes messages, while Listen, Receive and StopListening serve the viewer
 * side. Both sides frame a message as a 4-byte little-endian tag followed by the payload, and
 * g_lock guards only the hook.
 */
#include <win/Trace.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ktn::trace {

namespace {

std::mutex g_lock;
CaptureHook g_hook;

bool Address(sockaddr_un& addr) {
  std::string path = SocketPath();
  // A path that would fill sun_path leaves no room for the terminator copied below, so it is
  // refused.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::string SocketPath() {
  // The explicit variable wins over the runtime directory, which wins over a per-user name in
  // /tmp.
  const char* env = std::getenv("KTN_TRACE_SOCKET");
  if (env && *env) return env;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/ktn-trace.sock";
  return "/tmp/ktn-trace-" + std::to_string(getuid()) + ".sock";
}

bool ViewerPresent() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // An installed hook counts as a viewer; otherwise only the existence of a socket file is
    // checked, not whether anyone reads it.
    if (g_hook) return true;
  }
  struct stat st;
  std::string path = SocketPath();
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool Send(DWORD tag, const void* payload, size_t bytes) {
  CaptureHook hook;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // The hook is copied out so it runs without the lock held and may itself call SetCaptureHook.
    hook = g_hook;
  }
  if (hook) {
    hook(tag, std::string(static_cast<const char*>(payload), bytes));
    return true;
  }
  sockaddr_un addr;
  if (!Address(addr)) return false;
  // A fresh non-blocking socket is made per message: with no listener or a full queue, sendto
  // fails and Send returns false instead of waiting.
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  std::string datagram(4 + bytes, '\0');
  // Example: tag 0x01020304 becomes the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) datagram[i] = static_cast<char>((tag >> (8 * i)) & 0xFF);
  if (bytes) std::memcpy(&datagram[4], payload, bytes);
  ssize_t n = sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  close(fd);
  return n == static_cast<ssize_t>(datagram.size());
}

int Listen() {
  sockaddr_un addr;
  if (!Address(addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A socket file left behind would make bind fail, so it is removed first.
  unlink(addr.sun_path);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool Receive(int viewer, DWORD& tag, std::string& payload) {
  // A datagram holds at most a 64 KiB payload.
  std::string buffer(70000, '\0');
  ssize_t got = recv(viewer, buffer.data(), buffer.size(), 0);
  // recv cuts a longer datagram to the buffer size; anything shorter than the tag is rejected.
  if (got < 4) return false;
  tag = 0;
  for (int i = 0; i < 4; ++i) tag |= static_cast<DWORD>(static_cast<unsigned char>(buffer[i])) << (8 * i);
  payload.assign(buffer, 4, static_cast<size_t>(got) - 4);
  return true;
}

void StopListening(int viewer) {
  if (viewer >= 0) close(viewer);
  sockaddr_un addr;
  // Removing the file makes ViewerPresent report no viewer afterwards.
  if (Address(addr)) unlink(addr.sun_path);
}

CaptureHook SetCaptureHook(CaptureHook hook) {
  std::lock_guard<std::mutex> guard(g_lock);
  CaptureHook previous = std::move(g_hook);
  g_hook = std::move(hook);
  return previous;
}

}  // namespace ktn::trace
