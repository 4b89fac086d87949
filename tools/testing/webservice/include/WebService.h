// The local product web service: serves the files of a folder over HTTP on
// 127.0.0.1 (GET and HEAD, with byte ranges), records POST bodies, and fails on
// demand so tests can show how the suite recovers.
//
//   ktn::WebService web("/path/to/content");
//   web.Start();                                   // a free port
//   web.SetFault("/pack.zip", {Fault::DropAt, 4096, 1});  // first GET cut short
//   std::wstring url = web.Url(L"/pack.zip");
//   ...
//   web.Stop();                                     // also done by the destructor
#pragma once
#include "WebServiceApi.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace ktn {

struct KTN_WEBSERVICE_API Fault {
  enum Kind {
    None,
    NotFound,     // 404
    ServerError,  // 500
    EmptyBody,    // 200 with no bytes
    DropAt,       // the body stops at the file offset and the connection closes
    StallAt,      // the body stops at the file offset and nothing more comes
                  // until the service stops or ReleaseStalls
    Redirect,     // 302 to the fault's target path
  };
  Kind kind = None;
  uint64_t offset = 0;
  int times = -1;      // requests it applies to; -1 every one
  std::string target;  // of a redirect

  // "404", "500", "empty", "drop:OFFSET", "stall:OFFSET", "redirect:PATH", each
  // optionally followed by "*TIMES". False when the text is not one of them.
  static bool Parse(const std::string& text, Fault& fault);
};

struct KTN_WEBSERVICE_API WebRequest {
  std::string method;
  std::string path;
  std::string range;  // the Range header, or empty
};

class KTN_WEBSERVICE_API WebService {
 public:
  explicit WebService(std::string root);
  // Over HTTPS with the given certificate and key (PEM files).
  WebService(std::string root, std::string certFile, std::string keyFile);
  ~WebService();
  WebService(const WebService&) = delete;
  WebService& operator=(const WebService&) = delete;

  // Listens on 127.0.0.1 at port (0: a free one); false when it cannot.
  bool Start(int port = 0);
  void Stop();
  int Port() const { return m_port; }
  // "http://127.0.0.1:PORT" + path ("https://" over HTTPS).
  std::string Url(const std::string& path) const;
  std::wstring Url(const std::wstring& path) const;

  // A fault for one path ("/a/b.zip"), or for every path with "*".
  void SetFault(const std::string& path, Fault fault);
  void ClearFaults();
  // Lets stalled replies end (their connections close).
  void ReleaseStalls();
  std::vector<WebRequest> Requests() const;
  int CountRequests(const std::string& path) const;
  // The last body POSTed to a path, and whether there was one.
  bool Upload(const std::string& path, std::string& body) const;

 private:
  Fault TakeFault(const std::string& path);
  void Serve(const std::string& method, const std::string& path, const std::string& range, void* req, void* res);
  void WaitStalled(unsigned generation);

  std::string m_root;
  std::string m_certFile, m_keyFile;
  std::unique_ptr<httplib::Server> m_server;
  std::thread m_thread;
  int m_port = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_stallChanged;
  bool m_stopping = false;
  unsigned m_stallGeneration = 0;
  std::map<std::string, Fault> m_faults;
  std::vector<WebRequest> m_requests;
  std::map<std::string, std::string> m_uploads;
};

}  // namespace ktn
