#include <net/NetSettings.h>

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace ktn::net {
namespace {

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

void StartTransport() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace ktn::net
