/*
 * One HTTP exchange on a libcurl multi handle that the caller drives step by step. Start sets up
 * the easy handle, Send drives it until the final reply's headers are in, and Read drives it
 * further only when its buffer is empty. The callbacks fill the status, the reply fields keyed by
 * folded name and the body buffer, and stamp the last-data time used for stall detection. Abort
 * may come from another thread: it sets a flag and wakes the poll, and Drive turns the flag into a
 * cancelled failure. Errors are kept as a curl code, grouped by Kind and mapped to an internet
 * error.
 */
#include <net/HttpRequest.h>
#include <net/NetSettings.h>
#include <net/WinInet.h>

#include "ReplyLine.h"

#include "CurlLibrary.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace ktn {

struct HttpRequest::Impl {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  // The easy handle leaves the multi handle before either is cleaned up.
  ~Impl() {
    if (multi && easy) ktn::net::curl::multi_remove_handle(multi, easy);
    if (easy) ktn::net::curl::easy_cleanup(easy);
    if (multi) ktn::net::curl::multi_cleanup(multi);
    if (headers) ktn::net::curl::slist_free_all(headers);
  }
};

namespace {

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct HttpRequestCallbacks {
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<HttpRequest*>(user);
    self->m_lastDataMs = NowMs();
    net::ReplyLine line = net::ReplyLine::Parse(data, size * count);
    if (line.kind == net::ReplyLine::Status) {
      // A new reply: after a redirect or an interim 1xx.
      self->m_status = line.status;
      self->m_replyHeaders.clear();
    } else if (line.kind == net::ReplyLine::End) {
      // An interim 1xx reply, such as 100 Continue, is followed by the real one.
      bool interim = self->m_status >= 100 && self->m_status < 200;
      // A redirect goes on (or fails at the limit), so its reply is not the final one.
      bool followed = self->m_options.followRedirects && self->m_status >= 300 && self->m_status < 400 &&
                      self->m_replyHeaders.count("location");
      if (followed) ++self->m_redirects;
      // Only the final reply ends the wait, so after a 301 and a 200, Send sees 200.
      if (!interim && !followed) self->m_headersDone = true;
    } else if (line.kind == net::ReplyLine::Field) {
      // A repeated field keeps its last value.
      self->m_replyHeaders[line.name] = line.value;
    }
    return size * count;
  }
  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<HttpRequest*>(user);
    // Any body byte also ends the wait for headers.
    self->m_headersDone = true;
    // The buffer is emptied only once fully read, e.g. 100 of 100 bytes read, so unread bytes are
    // never dropped.
    if (self->m_bufferPos > 0 && self->m_bufferPos == self->m_buffer.size()) {
      self->m_buffer.clear();
      self->m_bufferPos = 0;
    }
    self->m_buffer.append(data, size * count);
    self->m_lastDataMs = NowMs();
    return size * count;
  }
};

HttpRequest::HttpRequest(std::string method, std::string url, Options options)
    : m_method(std::move(method)), m_url(std::move(url)), m_options(options) {}

HttpRequest::HttpRequest(std::string method, std::string url)
    : HttpRequest(std::move(method), std::move(url), Options()) {}

HttpRequest::~HttpRequest() = default;

// Writes scheme, server and port, then escapes each control, space, non-ASCII or listed byte of
// the object as %XX, e.g. a space becomes %20.
std::string HttpRequest::AddressOf(bool secure, const std::string& server, int port, const std::string& object) {
  std::string url = secure ? "https://" : "http://";
  url += server + ":" + std::to_string(port);
  for (unsigned char c : object) {
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' ||
        c == '|' || c == '}') {
      // Room for "%XX" and the terminator.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      url += buf;
    } else {
      url += static_cast<char>(c);
    }
  }
  return url;
}

void HttpRequest::AddHeader(const std::string& line) { m_headers.push_back(line); }

// Splits at '\n', drops a trailing '\r' and skips empty lines, e.g. "A: 1\r\nB: 2" gives two
// headers.
void HttpRequest::AddHeaders(const std::string& block) {
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find('\n', start);
    if (end == std::string::npos) end = block.size();
    std::string line = block.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) AddHeader(line);
    start = end + 1;
  }
}

void HttpRequest::SetBody(std::vector<char> body) { m_body = std::move(body); }

std::string HttpRequest::Header(const std::string& name) const {
  // The name is folded the same way as the stored keys, so lookups match them.
  auto it = m_replyHeaders.find(net::ReplyLine::FoldName(name));
  return it == m_replyHeaders.end() ? std::string() : it->second;
}

int64_t HttpRequest::ContentLength() const {
  std::string text = Header("Content-Length");
  // -1 when the field is missing or does not parse.
  if (text.empty()) return -1;
  try {
    return std::stoll(text);
  } catch (...) {
    return -1;
  }
}

void HttpRequest::Abort() {
  // The flag is set before the lock, so a request not yet started still sees it. The lock keeps
  // Start from replacing m_impl during the wakeup.
  m_aborted = true;
  std::lock_guard<std::mutex> lock(m_implMutex);
  if (m_impl && m_impl->multi) ktn::net::curl::multi_wakeup(m_impl->multi);
}

bool HttpRequest::Start() {
  net::StartTransport();
  {
    std::lock_guard<std::mutex> lock(m_implMutex);
    // Built under m_implMutex, so Abort sees either no Impl or one with its multi handle set.
    m_impl = std::make_unique<Impl>();
    m_impl->multi = ktn::net::curl::multi_init();
  }
  CURL* c = m_impl->easy = ktn::net::curl::easy_init();
  if (!c || !m_impl->multi) {
    // m_impl stays set, so a later Send returns false at once.
    m_error = "out of memory";
    return false;
  }
  ktn::net::curl::easy_setopt(c, CURLOPT_URL, m_url.c_str());
  net::SetUpTransfer(c);
  if (!m_options.followRedirects) ktn::net::curl::easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  if (m_options.connectTimeoutMs > 0)
    ktn::net::curl::easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
  // The option wins over the global setting when positive.
  long stall = m_options.stallSeconds > 0 ? m_options.stallSeconds : net::StallSeconds();
  m_stallMs = stall * 1000;
  m_lastDataMs = NowMs();
  ktn::net::curl::easy_setopt(c, CURLOPT_ERRORBUFFER, m_impl->errorText);
  ktn::net::curl::easy_setopt(c, CURLOPT_HEADERFUNCTION, &HttpRequestCallbacks::OnHeader);
  ktn::net::curl::easy_setopt(c, CURLOPT_HEADERDATA, this);
  ktn::net::curl::easy_setopt(c, CURLOPT_WRITEFUNCTION, &HttpRequestCallbacks::OnWrite);
  ktn::net::curl::easy_setopt(c, CURLOPT_WRITEDATA, this);
  if (m_method == "POST") {
    ktn::net::curl::easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl uses m_body in place, so the body must stay unchanged until the transfer ends.
    ktn::net::curl::easy_setopt(c, CURLOPT_POSTFIELDS, m_body.data());
    ktn::net::curl::easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
    // An empty Expect line stops libcurl from sending its own Expect header.
    m_impl->headers = ktn::net::curl::slist_append(m_impl->headers, "Expect:");
  } else if (m_method == "HEAD") {
    ktn::net::curl::easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (m_method != "GET") {
    ktn::net::curl::easy_setopt(c, CURLOPT_CUSTOMREQUEST, m_method.c_str());
  }
  if (!m_options.proxy.empty()) {
    ktn::net::curl::easy_setopt(c, CURLOPT_PROXY, m_options.proxy.c_str());
    if (!m_options.proxyUser.empty())
      ktn::net::curl::easy_setopt(c, CURLOPT_PROXYUSERNAME, m_options.proxyUser.c_str());
    if (!m_options.proxyPassword.empty())
      ktn::net::curl::easy_setopt(c, CURLOPT_PROXYPASSWORD, m_options.proxyPassword.c_str());
  }
  if (!m_options.userAgent.empty()) ktn::net::curl::easy_setopt(c, CURLOPT_USERAGENT, m_options.userAgent.c_str());
  for (const auto& h : m_headers) m_impl->headers = ktn::net::curl::slist_append(m_impl->headers, h.c_str());
  if (m_impl->headers) ktn::net::curl::easy_setopt(c, CURLOPT_HTTPHEADER, m_impl->headers);
  ktn::net::curl::multi_add_handle(m_impl->multi, c);
  return true;
}

bool HttpRequest::Drive(bool untilHeaders) {
  for (;;) {
    // Waiting for headers returns once they are done; waiting for data returns once unread bytes
    // exist.
    if (untilHeaders ? m_headersDone : m_bufferPos < m_buffer.size()) return true;
    // The transfer ended: true unless it failed.
    if (m_done || m_failed) return !m_failed;
    if (m_aborted) {
      m_failed = true;
      m_errorCode = CURLE_ABORTED_BY_CALLBACK;
      m_error = "operation cancelled";
      // The loop then returns false at the check above.
      continue;
    }
    int running = 0;
    ktn::net::curl::multi_perform(m_impl->multi, &running);
    int left = 0;
    while (CURLMsg* msg = ktn::net::curl::multi_info_read(m_impl->multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURLcode rc = msg->data.result;
      if (rc == CURLE_OK) {
        m_done = true;
        m_headersDone = true;
      } else if (rc == CURLE_COULDNT_CONNECT && !m_headersDone && m_options.connectRetries > 0) {
        --m_options.connectRetries;
        ktn::net::curl::multi_remove_handle(m_impl->multi, m_impl->easy);
        ktn::net::curl::multi_add_handle(m_impl->multi, m_impl->easy);
        // Makes the poll below wait for the new try.
        running = 1;
      } else {
        m_failed = true;
        // libcurl's own error text is preferred over the generic text for the code.
        m_error = m_impl->errorText[0] ? m_impl->errorText : ktn::net::curl::easy_strerror(rc);
        m_errorCode = static_cast<int>(rc);
      }
    }
    if (m_done || m_failed) continue;
    // No header or body data for the stall time ends the request as a timeout.
    if (NowMs() - m_lastDataMs >= m_stallMs) {
      m_failed = true;
      m_errorCode = CURLE_OPERATION_TIMEDOUT;
      m_error = "no data for " + std::to_string(m_stallMs / 1000) + " seconds";
      continue;
    }
    // Waits up to 100 ms, or less when Abort wakes the multi handle.
    if (running) ktn::net::curl::multi_poll(m_impl->multi, nullptr, 0, 100, nullptr);
  }
}

bool HttpRequest::Send() {
  // A request is sent only once.
  if (m_impl) return false;
  if (m_aborted) {
    m_failed = true;
    m_errorCode = CURLE_ABORTED_BY_CALLBACK;
    m_error = "operation cancelled";
    return false;
  }
  if (!Start()) return false;
  if (!Drive(true)) return false;
  // True only if a status line was parsed.
  return m_status > 0;
}

long HttpRequest::Read(void* buffer, size_t size) {
  if (!m_impl) return -1;
  // Drives only when nothing is buffered; Drive returns as soon as bytes arrive or the transfer
  // ends.
  if (m_bufferPos >= m_buffer.size()) Drive(false);
  size_t available = m_buffer.size() - m_bufferPos;
  if (available > 0) {
    size_t n = std::min(size, available);
    std::memcpy(buffer, m_buffer.data() + m_bufferPos, n);
    m_bufferPos += n;
    return static_cast<long>(n);
  }
  // Nothing left: -1 after a failure, 0 at the end of the body.
  return m_failed ? -1 : 0;
}

HttpRequest::ErrorKind HttpRequest::Kind() const {
  // Codes not listed fall under Other.
  switch (static_cast<CURLcode>(m_errorCode)) {
    case CURLE_OPERATION_TIMEDOUT:
      return Timeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return CannotConnect;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return ConnectionAborted;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return BadReply;
    case CURLE_TOO_MANY_REDIRECTS:
      return TooManyRedirects;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
      return Certificate;
    case CURLE_ABORTED_BY_CALLBACK:
      return Cancelled;
    default:
      return Other;
  }
}

DWORD HttpRequest::InternetError() const {
  switch (Kind()) {
    case Timeout:
      return ERROR_INTERNET_TIMEOUT;
    case NameNotResolved:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CannotConnect:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case ConnectionAborted:
      return ERROR_INTERNET_CONNECTION_ABORTED;
    case BadReply:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case TooManyRedirects:
      return ERROR_HTTP_REDIRECT_FAILED;
    case Certificate:
      return ERROR_INTERNET_SEC_INVALID_CERT;
    case Cancelled:
      return ERROR_INTERNET_OPERATION_CANCELLED;
    default:
      // Other, and with it any unlisted curl code, becomes an internal error.
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

}  // namespace ktn
