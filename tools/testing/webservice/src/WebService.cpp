/*
 * Runs an embedded httplib server on its own thread and sends every GET and POST to Serve. Serve
 * logs the request, takes any matching fault, then answers from the fault, from the POST body, or
 * by streaming a file below the root. The request log, uploads, fault table, stopping flag and
 * stall generation share one mutex, so tests can read and change them while replies are in flight.
 * Stop sets the stopping flag and wakes stalled replies before it stops the server.
 */
#include "WebService.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace ktn {
namespace {

namespace fs = std::filesystem;

// The file below root that a request path names; empty when the path leaves
// the folder or names no regular file.
std::string FileFor(const std::string& root, const std::string& path) {
  // relative_path drops the leading "/", and lexically_normal folds ".." steps: "a/../../b"
  // becomes "../b", which the next check rejects.
  fs::path rel = fs::path(path).relative_path().lexically_normal();
  // After normalizing, any ".." left sits at the front, so checking the first element is enough;
  // the path "/" normalizes to empty and names nothing.
  if (rel.empty() || *rel.begin() == "..") return {};
  fs::path full = fs::path(root) / rel;
  std::error_code ec;
  // The error-code overload gives false instead of throwing on a missing or unreadable entry;
  // directories also give false.
  if (!fs::is_regular_file(full, ec)) return {};
  return full.string();
}

// Pages, their scripts and style sheets go out as what they are, so a browser
// shows them; every other file as bytes.
const char* ContentTypeFor(const std::string& file) {
  std::string ext = fs::path(file).extension().string();
  // Lowercased so ".HTML" matches too.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
  if (ext == ".js") return "text/javascript; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace

// The "*TIMES" suffix is split off first: "drop:4096*2" sets times to 2, leaving "drop:4096",
// which gives offset 4096.
bool Fault::Parse(const std::string& text, Fault& fault) {
  fault = Fault();
  std::string form = text;
  size_t star = form.find('*');
  // stoi and stoull throw when no digits lead the text or the value is out of range, and the catch
  // turns that into false; "drop:x" fails this way.
  try {
    if (star != std::string::npos) {
      fault.times = std::stoi(form.substr(star + 1));
      form = form.substr(0, star);
    }
    if (form == "404") {
      fault.kind = NotFound;
    } else if (form == "500") {
      fault.kind = ServerError;
    } else if (form == "empty") {
      fault.kind = EmptyBody;
    } else if (form.rfind("drop:", 0) == 0) {
      fault.kind = DropAt;
      fault.offset = std::stoull(form.substr(5));
    } else if (form.rfind("redirect:", 0) == 0) {
      fault.kind = Redirect;
      fault.target = form.substr(9);
    } else if (form.rfind("stall:", 0) == 0) {
      fault.kind = StallAt;
      fault.offset = std::stoull(form.substr(6));
    } else {
      return false;
    }
  } catch (...) {
    return false;
  }
  return true;
}

WebService::WebService(std::string root) : m_root(std::move(root)) {}

WebService::WebService(std::string root, std::string certFile, std::string keyFile)
    : m_root(std::move(root)), m_certFile(std::move(certFile)), m_keyFile(std::move(keyFile)) {}

WebService::~WebService() { Stop(); }

bool WebService::Start(int port) {
  // Start twice without Stop fails and leaves the running server alone.
  if (m_server) return false;
  // Cleared so a service restarted after Stop does not release its stalls at once.
  m_stopping = false;
  if (m_certFile.empty()) {
    m_server = std::make_unique<httplib::Server>();
  } else {
    auto tls = std::make_unique<httplib::SSLServer>(m_certFile.c_str(), m_keyFile.c_str());
    // An unreadable certificate or key leaves the TLS server invalid, and nothing is bound.
    if (!tls->is_valid()) return false;
    m_server = std::move(tls);
  }
  m_server->set_keep_alive_max_count(100);
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    Serve(req.method, req.path, req.get_header_value("Range"), const_cast<httplib::Request*>(&req), &res);
  };
  // ".*" matches every path, so every GET and POST reaches Serve.
  m_server->Get(".*", handler);
  m_server->Post(".*", handler);
  if (port == 0) {
    // A fixed port maps a failed bind to -1, so the one check below covers both cases.
    m_port = m_server->bind_to_any_port("127.0.0.1");
  } else {
    m_port = m_server->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (m_port <= 0) {
    // Dropping the server lets a later Start try again.
    m_server.reset();
    m_port = 0;
    return false;
  }
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  // A stop before the loop runs would be lost: wait until it does.
  while (!m_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void WebService::Stop() {
  if (!m_server) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the mutex so a WaitStalled between its check and its wait cannot miss it.
    m_stopping = true;
  }
  // Stalled providers are woken before the server stops, so none keeps waiting on the condition.
  m_stallChanged.notify_all();
  m_server->stop();
  if (m_thread.joinable()) m_thread.join();
  m_server.reset();
  m_port = 0;
}

std::string WebService::Url(const std::string& path) const {
  return (m_certFile.empty() ? "http" : "https") + std::string("://127.0.0.1:") + std::to_string(m_port) + path;
}

std::wstring WebService::Url(const std::wstring& path) const {
  std::wstring port = std::to_wstring(m_port);
  return (m_certFile.empty() ? L"http" : L"https") + std::wstring(L"://127.0.0.1:") + port + path;
}

void WebService::SetFault(const std::string& path, Fault fault) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Replaces any earlier fault for the path, along with its remaining count.
  m_faults[path] = fault;
}

void WebService::ClearFaults() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_faults.clear();
}

void WebService::ReleaseStalls() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A counter rather than a flag: only replies that recorded the old value are released, and
    // replies begun afterwards stall again.
    ++m_stallGeneration;
  }
  m_stallChanged.notify_all();
}

std::vector<WebRequest> WebService::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

int WebService::CountRequests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  int n = 0;
  // Exact string match, so "/a" and "/a/" count apart.
  for (const auto& r : m_requests) n += r.path == path ? 1 : 0;
  return n;
}

bool WebService::Upload(const std::string& path, std::string& body) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the latest body per path is kept; each POST overwrites it.
  auto it = m_uploads.find(path);
  if (it == m_uploads.end()) return false;
  body = it->second;
  return true;
}

// The caller holds m_mutex. An exact path beats "*", and an entry used up to 0 falls through to
// "*".
Fault WebService::TakeFault(const std::string& path) {
  for (const std::string& key : {path, std::string("*")}) {
    auto it = m_faults.find(key);
    if (it == m_faults.end() || it->second.times == 0) continue;
    Fault fault = it->second;
    // With times 2, the first two calls return the fault and leave 1, then 0; -1 never counts
    // down.
    if (it->second.times > 0) --it->second.times;
    return fault;
  }
  return Fault();
}

void WebService::WaitStalled(unsigned generation) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate also covers a release that came after the generation was recorded but before the
  // wait began.
  m_stallChanged.wait(lock, [&] { return m_stopping || m_stallGeneration != generation; });
}

void WebService::Serve(const std::string& method, const std::string& path, const std::string& range, void* request,
                       void* response) {
  auto& req = *static_cast<httplib::Request*>(request);
  auto& res = *static_cast<httplib::Response*>(response);
  Fault fault;
  unsigned generation = 0;  // a release from now on ends this reply's stall
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reading the generation, logging and taking the fault under one lock ties the stall to the
    // moment the request arrived.
    generation = m_stallGeneration;
    m_requests.push_back({method, path, range});
    fault = TakeFault(path);
    // A POST that meets a fault records no body, and any earlier upload for that path stays.
    if (method == "POST" && fault.kind == Fault::None) m_uploads[path] = req.body;
  }
  // Faults that replace the whole reply return here; DropAt and StallAt fall through because they
  // cut the file body.
  switch (fault.kind) {
    case Fault::NotFound:
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    case Fault::ServerError:
      res.status = 500;
      res.set_content("server error", "text/plain");
      return;
    case Fault::Redirect:
      res.status = 302;
      res.set_header("Location", fault.target);
      return;
    case Fault::EmptyBody:
      res.status = 200;
      res.set_content("", "application/octet-stream");
      return;
    default:
      break;
  }
  // A POST is answered without reading the file system, even when a file exists at that path.
  if (method == "POST") {
    res.status = 200;
    res.set_content("OK", "text/plain");
    return;
  }
  std::string file = FileFor(m_root, path);
  if (file.empty()) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  std::error_code ec;
  uint64_t size = fs::file_size(file, ec);
  // Shared by the provider's copies so the stream stays open as long as httplib holds the
  // provider.
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  res.set_header("Accept-Ranges", "bytes");
  // httplib answers a Range request with 206 and asks the provider for the
  // range's file offsets.
  res.set_content_provider(static_cast<size_t>(size), ContentTypeFor(file),
                           [this, in, fault, generation](size_t offset, size_t length, httplib::DataSink& sink) {
                             // With no cut fault, stop lies past any offset, so only the file's
                             // length ends the reply.
                             uint64_t stop = UINT64_MAX;
                             if (fault.kind == Fault::DropAt || fault.kind == Fault::StallAt) stop = fault.offset;
                             // drop:4096 on a 10000-byte file sends bytes 0..4095, then the call
                             // at offset 4096 fails; a range that starts at or past the offset
                             // fails at once.
                             if (offset >= stop) {
                               // The wait runs on the connection's thread; afterwards the reply
                               // closes like a drop.
                               if (fault.kind == Fault::StallAt) WaitStalled(generation);
                               return false;  // the connection closes before the announced end
                             }
                             size_t n = std::min<size_t>(length, 256 * 1024);
                             // Never reads past the cut, so the bytes sent end exactly at the
                             // fault offset.
                             if (stop != UINT64_MAX) n = std::min<uint64_t>(n, stop - offset);
                             std::vector<char> buf(n);
                             in->seekg(static_cast<std::streamoff>(offset));
                             in->read(buf.data(), static_cast<std::streamsize>(n));
                             // A short read ends the reply before its announced length.
                             if (in->gcount() != static_cast<std::streamsize>(n)) return false;
                             return sink.write(buf.data(), n);
                           });
}

}  // namespace ktn
