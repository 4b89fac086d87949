// What the suite parses from a server's reply: the input is the whole reply
// (status line, headers, body) that a server on loopback sends to each
// request, fetched through the WinINet-style calls (status, headers, body
// read to its end) and through URLDownloadToFile.
#include "FuzzSupport.h"

#include <net/HttpConnection.h>
#include <net/HttpFile.h>
#include <net/InternetException.h>
#include <net/InternetSession.h>
#include <net/UrlMon.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <mutex>
#include <thread>

namespace {

// A server that answers every connection with the reply of the moment and
// closes it.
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

ReplyServer& Server() {
  static ReplyServer* server = new ReplyServer();  // serves until the process ends
  return *server;
}

void FetchThroughSession(int port) {
  CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
  session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 2000);
  try {
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(L"127.0.0.1", INTERNET_PORT(port)));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, L"/pack.zip"));
    if (file->SendRequest()) {
      DWORD status = 0, length = 0;
      CString text;
      file->QueryInfoStatusCode(status);
      file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length);
      file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, text);
      file->QueryInfo(HTTP_QUERY_LAST_MODIFIED, text);
      char body[4096];
      while (file->Read(body, sizeof body) > 0) {
      }
    }
    file->Close();
    connection->Close();
  } catch (CInternetException* e) {
    e->Delete();
  }
  session.Close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Replies come from loopback, never through a proxy of the environment.
  setenv("no_proxy", "*", 1);
  setenv("NO_PROXY", "*", 1);
  setenv("KTN_HTTP_STALL_SECONDS", "2", 1);
  Server();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReplyServer& server = Server();
  server.SetReply(fuzz::Bytes(data, size));
  FetchThroughSession(server.Port());

  const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/UpdateInfo.xml";
  const std::wstring file = fuzz::Wide(fuzz::ScratchFolder() / "UpdateInfo.xml");
  URLDownloadToFileW(nullptr, url.c_str(), file.c_str(), 0, nullptr);
  return 0;
}
