// One HTTP exchange over libcurl, read as a stream: Send runs until the final
// reply's headers are in (redirects followed up to the set number), then Read
// hands out the body as it arrives. HTTPS certificates are verified; a transfer
// that receives nothing for the stall time fails.
#pragma once
#include "NetApi.h"

#include <win/Types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ktn {

class KTN_NET_API HttpRequest {
 public:
  struct Options {
    long connectTimeoutMs = 0;  // 0: libcurl's own
    int connectRetries = 0;     // further attempts when the connection fails
    long stallSeconds = -1;     // -1: the setting
    std::string proxy;          // "host:port", empty for none
    std::string proxyUser;
    std::string proxyPassword;
    std::string userAgent;
    // false: a redirect is not followed; its reply (status 3xx, Location) is
    // the request's reply.
    bool followRedirects = true;
  };

  // The address of an object (UTF-8, from its leading '/') on a server; what
  // an address may not hold as it stands is percent-encoded.
  static std::string AddressOf(bool secure, const std::string& server, int port, const std::string& object);

  HttpRequest(std::string method, std::string url, Options options);
  HttpRequest(std::string method, std::string url);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  void AddHeader(const std::string& line);
  // Each line of a block of header lines (CR LF or LF ends a line; blank lines
  // are skipped).
  void AddHeaders(const std::string& block);
  void SetBody(std::vector<char> body);

  // False when no reply came (the error text says why).
  bool Send();
  int Status() const { return m_status; }
  // A header of the final reply (name without regard to case); empty when absent.
  std::string Header(const std::string& name) const;
  // -1 when the reply does not announce its length.
  int64_t ContentLength() const;
  // Up to size body bytes: the count, 0 at the end of a complete body, -1 when
  // the transfer failed (a body cut short included).
  long Read(void* buffer, size_t size);
  // Ends the exchange from any thread: a Send or Read in progress, or the next
  // one, fails at once ("operation cancelled").
  void Abort();
  const std::string& Error() const { return m_error; }
  // The transport's code of the failure (0 when none): see ErrorKind.
  int ErrorCode() const { return m_errorCode; }
  enum ErrorKind {
    Other,
    Timeout,
    NameNotResolved,
    CannotConnect,
    ConnectionAborted,
    BadReply,
    TooManyRedirects,
    Certificate,
    Cancelled
  };
  ErrorKind Kind() const;
  // The internet error code (ERROR_INTERNET_..., ERROR_HTTP_...) that stands
  // for the failure.
  DWORD InternetError() const;

 private:
  struct Impl;
  bool Drive(bool untilHeaders);
  bool Start();

  std::string m_method;
  std::string m_url;
  Options m_options;
  std::vector<std::string> m_headers;
  std::vector<char> m_body;
  std::unique_ptr<Impl> m_impl;
  std::atomic<bool> m_aborted{false};
  std::mutex m_implMutex;  // guards the wake-up of an abort against m_impl changing
  int m_status = 0;
  std::map<std::string, std::string> m_replyHeaders;  // folded names
  bool m_headersDone = false;
  bool m_done = false;
  bool m_failed = false;
  std::string m_error;
  int m_errorCode = 0;
  std::string m_buffer;
  size_t m_bufferPos = 0;
  int m_redirects = 0;
  long long m_stallMs = 30000;
  long long m_lastDataMs = 0;  // headers and body bytes both count

  friend struct HttpRequestCallbacks;
};

}  // namespace ktn
