/*
 * Reads network settings from environment variables on every call, falling back to defaults. It
 * also starts libcurl's global state once and applies the options shared by every easy handle.
 */
#include <net/NetSettings.h>

#include "CurlLibrary.h"

#include <cstdlib>
#include <mutex>

namespace ktn::net {
namespace {

// A value that is unset, empty, has trailing text (such as "10s") or is below min yields the
// fallback. For example, KTN_HTTP_STALL_SECONDS=0 gives 30.
long Number(const char* name, long fallback, long min) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  return (end && *end == '\0' && v >= min) ? v : fallback;
}

std::string Text(const char* name) {
  const char* text = std::getenv(name);
  return text ? text : "";
}

}  // namespace

std::string CheckUrl() { return Text("KTN_NETWORK_CHECK_URL"); }
long StallSeconds() { return Number("KTN_HTTP_STALL_SECONDS", 30, 1); }
long MaxRedirects() { return Number("KTN_HTTP_MAX_REDIRECTS", 5, 0); }
std::string CaFile() { return Text("KTN_HTTP_CA_FILE"); }
long DownloadStallSeconds() { return Number("KTN_DOWNLOAD_STALL_SECONDS", 60, 1); }
long long DownloadMaxBytes() { return Number("KTN_DOWNLOAD_MAX_BYTES", 1L << 30, 1); }

// call_once makes concurrent first transfers initialise the library exactly once.
void StartTransport() {
  static std::once_flag once;
  std::call_once(once, [] { ktn::net::curl::global_init(CURL_GLOBAL_DEFAULT); });
}

// Only http and https are allowed, for redirects too, and the peer certificate and host name are
// always verified. A CA file is set only when the variable is non-empty.
void SetUpTransfer(void* easy) {
  CURL* c = easy;
  ktn::net::curl::easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  ktn::net::curl::easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  ktn::net::curl::easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  ktn::net::curl::easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  ktn::net::curl::easy_setopt(c, CURLOPT_MAXREDIRS, MaxRedirects());
  ktn::net::curl::easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  ktn::net::curl::easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  std::string ca = CaFile();
  if (!ca.empty()) ktn::net::curl::easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
}

}  // namespace ktn::net
