#include <web/ResourcePages.h>
#include <web/UrlPolicy.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <vector>

namespace ktn::web {
namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c < 128) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// The scheme of an address, lower case; "" for a plain path (a drive letter
// "C:" counts as a path).
std::wstring SchemeOf(const std::wstring& url) {
  size_t colon = url.find(L':');
  if (colon == std::wstring::npos || colon < 2) return L"";
  for (size_t i = 0; i < colon; ++i) {
    wchar_t c = url[i];
    bool ok = (c < 128 && std::iswalnum(c)) || (i > 0 && (c == L'+' || c == L'-' || c == L'.'));
    if (!ok) return L"";
  }
  return Lower(url.substr(0, colon));
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Only ASCII escapes are decoded: they are the ones that change what a path
// or host names ("%2e", "%2f", "%5c").
std::wstring DecodeAsciiEscapes(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'%' && i + 2 < s.size()) {
      int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0 && hi < 8) {
        out += static_cast<wchar_t>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// The path's steps with "." dropped and ".." applied; none when ".." climbs
// above the root.
std::optional<std::vector<std::wstring>> Steps(std::wstring path) {
  std::replace(path.begin(), path.end(), L'\\', L'/');
  std::vector<std::wstring> steps;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L'/', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring step = path.substr(start, end - start);
    if (step == L"..") {
      if (steps.empty()) return std::nullopt;
      steps.pop_back();
    } else if (!step.empty() && step != L".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  return steps;
}

bool IsUnderInstallFolder(std::wstring path, const std::wstring& installFolder) {
  if (installFolder.empty()) return false;
  // Query and fragment are no part of a file's name.
  size_t cut = path.find_first_of(L"?#");
  if (cut != std::wstring::npos) path.resize(cut);
  auto file = Steps(path);
  auto folder = Steps(installFolder);
  if (!file || !folder || folder->empty() || file->size() <= folder->size()) return false;
  // Steps compare exactly, as the file system names them.
  return std::equal(folder->begin(), folder->end(), file->begin());
}

struct Authority {
  std::wstring host;  // lower case, without brackets
  int port = -1;      // -1: the scheme's default
};

std::optional<Authority> AuthorityOf(const std::wstring& url, const std::wstring& scheme) {
  size_t start = scheme.size() + 1;
  // Browsers read "\" as "/" in web addresses.
  while (start < url.size() && (url[start] == L'/' || url[start] == L'\\')) ++start;
  size_t end = url.find_first_of(L"/\\?#", start);
  std::wstring authority = url.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
  size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority = authority.substr(at + 1);
  Authority a;
  std::wstring portText;
  if (!authority.empty() && authority[0] == L'[') {
    size_t close = authority.find(L']');
    if (close == std::wstring::npos) return std::nullopt;
    a.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != L':') return std::nullopt;
      portText = authority.substr(close + 2);
    }
  } else {
    size_t colon = authority.rfind(L':');
    a.host = authority.substr(0, colon);
    if (colon != std::wstring::npos) portText = authority.substr(colon + 1);
  }
  a.host = Lower(DecodeAsciiEscapes(a.host));
  while (!a.host.empty() && a.host.back() == L'.') a.host.pop_back();
  if (a.host.empty()) return std::nullopt;
  if (!portText.empty()) {
    if (!std::all_of(portText.begin(), portText.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }) ||
        portText.size() > 5)
      return std::nullopt;
    a.port = std::stoi(portText);
  }
  if (a.port == -1) a.port = scheme == L"https" ? 443 : 80;
  return a;
}

bool AllDigits(const std::wstring& s) {
  return !s.empty() && s.size() <= 5 &&
         std::all_of(s.begin(), s.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// An entry of the allow-list: "host", "host:port", "[v6]", "[v6]:port".
bool HostAllowed(const Authority& a, const std::vector<std::wstring>& allowed) {
  for (const std::wstring& raw : allowed) {
    std::wstring entry = Lower(raw);
    std::wstring host = entry, portText;
    if (!entry.empty() && entry[0] == L'[') {
      size_t close = entry.find(L']');
      if (close == std::wstring::npos) continue;
      host = entry.substr(1, close - 1);
      if (close + 1 < entry.size()) {
        if (entry[close + 1] != L':') continue;
        portText = entry.substr(close + 2);
      }
    } else if (std::count(entry.begin(), entry.end(), L':') == 1) {
      size_t colon = entry.find(L':');
      host = entry.substr(0, colon);
      portText = entry.substr(colon + 1);
    }
    if (host.empty()) continue;
    if (!portText.empty() && !AllDigits(portText)) continue;
    int port = portText.empty() ? -1 : std::stoi(portText);
    if (host == a.host && (port == -1 || port == a.port)) return true;
  }
  return false;
}

// A page of this machine: a module resource or a file under the install folder.
bool IsLocalSuitePage(const std::wstring& url, const TrustSettings& settings) {
  std::wstring scheme = SchemeOf(url);
  if (scheme == L"res") return IsResourceUrl(url);
  if (scheme == L"file") {
    std::wstring rest = DecodeAsciiEscapes(url.substr(5));
    // "file:///opt/x" and "file://localhost/opt/x" name a local path; another
    // host names a share, which is no part of this machine's install.
    if (rest.rfind(L"//", 0) == 0) {
      size_t slash = rest.find(L'/', 2);
      std::wstring host = Lower(rest.substr(2, slash == std::wstring::npos ? std::wstring::npos : slash - 2));
      if (!host.empty() && host != L"localhost") return false;
      rest = slash == std::wstring::npos ? L"" : rest.substr(slash);
    }
    // "file:///C:/..." keeps the drive as the first step.
    if (rest.size() > 3 && rest[0] == L'/' && rest[2] == L':') rest = rest.substr(1);
    return IsUnderInstallFolder(rest, settings.installFolder);
  }
  if (scheme.empty()) return IsUnderInstallFolder(url, settings.installFolder);
  return false;
}

}  // namespace

bool IsTrustedPage(const std::wstring& url, const TrustSettings& settings) {
  if (IsLocalSuitePage(url, settings)) return true;
  std::wstring scheme = SchemeOf(url);
  if (scheme != L"http" && scheme != L"https") return false;
  auto authority = AuthorityOf(url, scheme);
  return authority && HostAllowed(*authority, settings.allowedHosts);
}

bool MayUseExternal(const std::wstring& url, const TrustSettings& settings) { return IsTrustedPage(url, settings); }

UrlActionDecision DecideUrlAction(const std::wstring& url, DWORD action, DWORD bufferSize,
                                  const TrustSettings& settings) {
  const UrlActionDecision byDefault{INET_E_DEFAULT_ACTION, false, 0};
  bool activeX = action >= 0x1200 && action <= 0x13FF;
  bool script = action >= 0x1400 && action <= 0x15FF;
  if (!activeX && !script) return byDefault;
  if (!IsTrustedPage(url, settings)) return byDefault;
  // Unsafe controls run only for pages of this machine.
  if (action == 0x1201 && !IsLocalSuitePage(url, settings)) return byDefault;
  if (bufferSize < 4) return UrlActionDecision{S_FALSE, false, 0};
  return UrlActionDecision{S_OK, true, URLPOLICY_ALLOW};
}

}  // namespace ktn::web
