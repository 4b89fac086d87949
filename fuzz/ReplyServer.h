// A server on loopback that answers every connection with the reply of the
// moment and closes it: what the targets of HTTP replies fetch from. It
// serves on a thread of its own, started once, until the process ends.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace fuzz {

class ReplyServer {
 public:
  ReplyServer() {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_socket, 16) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      std::abort();
    m_port = ntohs(address.sin_port);
    std::thread([this] { Serve(); }).detach();
  }
  int Port() const { return m_port; }
  void SetReply(std::string_view reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reply.assign(reply);
  }

 private:
  void Serve() {
    for (;;) {
      int client = accept(m_socket, nullptr, nullptr);
      if (client < 0) continue;
      // The request up to its blank line (or what arrives within a moment).
      std::string request;
      char buffer[4096];
      pollfd wait{client, POLLIN, 0};
      while (request.find("\r\n\r\n") == std::string::npos && poll(&wait, 1, 200) > 0) {
        ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, size_t(got));
      }
      std::string reply;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        reply = m_reply;
      }
      for (size_t sent = 0; sent < reply.size();) {
        ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
      }
      shutdown(client, SHUT_RDWR);
      close(client);
    }
  }

  int m_socket = -1;
  int m_port = 0;
  std::mutex m_mutex;
  std::string m_reply;
};

inline ReplyServer& Server() {
  static ReplyServer* server = new ReplyServer();  // serves until the process ends
  return *server;
}

}  // namespace fuzz
