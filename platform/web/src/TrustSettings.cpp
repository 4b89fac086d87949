/*
 * Builds the trust settings from two environment variables and keeps a single process-wide copy of
 * them. A copy set through SetTrustSettings wins. Otherwise the first CurrentTrustSettings call
 * reads the environment, and later calls return that cached result.
 */
#include <web/TrustSettings.h>

#include <win/String.h>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace ktn::web {

TrustSettings TrustSettingsFromEnvironment() {
  TrustSettings settings;
  if (const char* dir = std::getenv("KTN_INSTALL_DIR")) settings.installFolder = CString(dir).str();
  if (const char* hosts = std::getenv("KTN_WEB_ALLOWED_HOSTS")) {
    std::wstring all = CString(hosts).str();
    size_t start = 0;
    while (start < all.size()) {
      // Commas, semicolons and spaces all separate hosts, and empty pieces are skipped. For
      // example, "a.com, b.com:8080" gives "a.com" and "b.com:8080".
      size_t end = all.find_first_of(L",; ", start);
      if (end == std::wstring::npos) end = all.size();
      if (end > start) settings.allowedHosts.push_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  return settings;
}

namespace {
std::mutex g_lock;
std::optional<TrustSettings> g_settings;
}  // namespace

void SetTrustSettings(const TrustSettings& settings) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_settings = settings;
}

TrustSettings CurrentTrustSettings() {
  std::lock_guard<std::mutex> guard(g_lock);
  // The environment is read only once, and only if nothing was set beforehand. Each caller gets
  // its own copy.
  if (!g_settings) g_settings = TrustSettingsFromEnvironment();
  return *g_settings;
}

}  // namespace ktn::web
