// A server on 127.0.0.1 that answers every connection with a reply written
// out byte for byte, for the replies the local web service never gives: no
// content length, a 200 to a range request, a chunked body cut short, a proxy
// that records what it was asked. It keeps the head of each request.
//
//   nettest::ScriptedHttpServer server;
//   server.Reply("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nbody", ScriptedHttpServer::Close);
//   ... server.Port() ... server.Heads() ...
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class ScriptedHttpServer {
 public:
  enum Ending {
    Close,  // the connection closes after the reply
    Reset,  // the connection is reset after the reply (the peer sees an error)
    Hold,   // the connection stays open, silent, until the server stops
  };

  ScriptedHttpServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(m_listen, 16);
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Loop(); });
  }
  ~ScriptedHttpServer() { Stop(); }
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  void Reply(std::string bytes, Ending ending = Close) {
    std::lock_guard g(m_mutex);
    m_reply = std::move(bytes);
    m_ending = ending;
  }
  int Port() const { return m_port; }
  std::wstring Url(const std::string& path) const {
    std::string url = "http://127.0.0.1:" + std::to_string(m_port) + path;
    return std::wstring(url.begin(), url.end());
  }
  // The request line and header lines of every request so far.
  std::vector<std::string> Heads() const {
    std::lock_guard g(m_mutex);
    return m_heads;
  }
  void Stop() {
    if (!m_thread.joinable()) return;
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
    for (int fd : m_held) ::close(fd);
    m_held.clear();
  }

 private:
  void Loop() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) continue;
      Answer(fd);
    }
  }
  void Answer(int fd) {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos && !m_stop) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    std::string reply;
    Ending ending;
    {
      std::lock_guard g(m_mutex);
      m_heads.push_back(head.substr(0, head.find("\r\n\r\n")));
      reply = m_reply;
      ending = m_ending;
    }
    for (size_t sent = 0; sent < reply.size();) {
      ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    if (ending == Hold) {
      m_held.push_back(fd);
      return;
    }
    if (ending == Reset) {
      linger l{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(fd);
  }

  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::string m_reply = "HTTP/1.1 204 No Content\r\n\r\n";
  Ending m_ending = Close;
  std::vector<std::string> m_heads;
  std::vector<int> m_held;  // the server's thread only, then Stop
};

}  // namespace nettest
