/*
 * Downloads a URL over HttpRequest into a ".part" file beside the target, renaming it into place
 * only after a complete write. Also supplies a fixed user-agent string.
 */
#include <net/HttpRequest.h>
#include <net/UrlMon.h>

#include <win/CodePage.h>
#include <win/Paths.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

HRESULT URLDownloadToFileW(IUnknown*, LPCWSTR url, LPCWSTR fileName, DWORD, IBindStatusCallback*) {
  if (!url || !*url || !fileName || !*fileName) return E_INVALIDARG;
  std::string target = ktn::paths::Native(fileName);
  std::string temp = target + ".part";
  ktn::HttpRequest request("GET", CodePage::ToUtf8(url));
  // Failing to send maps to "cannot connect". A non-2xx status maps to "not found" for 404 and to
  // a general download failure otherwise.
  if (!request.Send()) return INET_E_CANNOT_CONNECT;
  if (request.Status() < 200 || request.Status() >= 300)
    return request.Status() == 404 ? INET_E_RESOURCE_NOT_FOUND : INET_E_DOWNLOAD_FAILURE;
  std::error_code ec;
  // Errors are ignored here; a folder that cannot be made shows up as the fopen failure below.
  std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (!out) return E_ACCESSDENIED;
  std::vector<char> buffer(256 * 1024);
  int64_t total = 0;
  long n;
  bool ok = true;
  while ((n = request.Read(buffer.data(), buffer.size())) > 0) {
    if (std::fwrite(buffer.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) ok = false;
    total += n;
  }
  if (std::fclose(out) != 0) ok = false;
  int64_t announced = request.ContentLength();
  // Fails on a read error, a write or close error, or a length mismatch when one was announced
  // (for example, 600 bytes read of 1000), or if the rename fails. The partial file is then
  // removed.
  if (n < 0 || !ok || (announced >= 0 && total != announced) || std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    return INET_E_DOWNLOAD_FAILURE;
  }
  return S_OK;
}

HRESULT ObtainUserAgentString(DWORD, LPSTR userAgent, DWORD* size) {
  static const char kAgent[] = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.1)";
  if (!userAgent || !size) return E_INVALIDARG;
  // The size counts the terminating NUL. A buffer that is too small is told the size it needs.
  if (*size < sizeof kAgent) {
    *size = sizeof kAgent;
    return E_OUTOFMEMORY;
  }
  std::memcpy(userAgent, kAgent, sizeof kAgent);
  *size = sizeof kAgent;
  return S_OK;
}
