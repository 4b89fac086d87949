// A small web service on the loopback address for the tests that download:
// it serves files from a folder and counts the requests it answered.
#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace CatalogTest {

class LocalWebService {
public:
  explicit LocalWebService(std::filesystem::path root) : m_root(std::move(root)) {
    m_server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++m_requests;
      std::filesystem::path file = m_root / std::filesystem::u8path(req.matches[1].str());
      std::ifstream in(file, std::ios::binary);
      if (req.matches[1].str().find("..") != std::string::npos || !in) {
        res.status = 404;
        return;
      }
      std::ostringstream ss;
      ss << in.rdbuf();
      res.set_content(ss.str(), "application/octet-stream");
    });
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running()) std::this_thread::yield();
  }
  ~LocalWebService() {
    m_server.stop();
    m_thread.join();
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  int Requests() const { return m_requests.load(); }

private:
  std::filesystem::path m_root;
  httplib::Server m_server;
  std::thread m_thread;
  int m_port = 0;
  std::atomic<int> m_requests{0};
};

}  // namespace CatalogTest
