#include <web/ResourcePages.h>

#include <win/Module.h>
#include <win/String.h>

#include <cwctype>
#include <map>
#include <mutex>
#include <vector>

namespace ktn::web {
namespace {

struct Table {
  std::vector<HtmlResource> pages;
};

std::mutex g_lock;
// The map is built on first use inside the function, so it is constructed before any registration
// reaches it.
std::map<HINSTANCE, Table>& Tables() {
  static std::map<HINSTANCE, Table> tables;
  return tables;
}

std::wstring FileNameOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Only ASCII letters change case, so names are compared case-insensitively for ASCII alone.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c < 128) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

std::wstring ModuleFileName(HINSTANCE module) {
  wchar_t buffer[4096];
  DWORD n = GetModuleFileNameW(module, buffer, 4096);
  return FileNameOf(std::wstring(buffer, n));
}

// "res://<module>/<id>" split; the module part may hold folders.
bool Split(const std::wstring& url, std::wstring* module, UINT* id) {
  if (url.size() < 6 || Lower(url.substr(0, 6)) != L"res://") return false;
  std::wstring rest = url.substr(6);
  size_t cut = rest.find_first_of(L"?#");
  if (cut != std::wstring::npos) rest.resize(cut);
  size_t slash = rest.find_last_of(L"/");
  if (slash == std::wstring::npos || slash == 0 || slash + 1 >= rest.size()) return false;
  std::wstring idText = rest.substr(slash + 1);
  // Limiting the id to five digits keeps value from overflowing, and the check below narrows it to
  // 1..65535.
  if (idText.size() > 5) return false;
  UINT value = 0;
  for (wchar_t c : idText) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + static_cast<UINT>(c - L'0');
  }
  if (value == 0 || value > 65535) return false;
  *module = FileNameOf(rest.substr(0, slash));
  *id = value;
  return !module->empty();
}

}  // namespace

void RegisterHtmlResources(HINSTANCE module, const HtmlResource* pages, size_t count) {
  std::lock_guard<std::mutex> guard(g_lock);
  // Registering the same module again replaces its earlier list instead of adding to it.
  Tables()[module].pages.assign(pages, pages + count);
}

void UnregisterHtmlResources(HINSTANCE module) {
  std::lock_guard<std::mutex> guard(g_lock);
  Tables().erase(module);
}

std::wstring ResourceUrl(HINSTANCE module, UINT id) {
  return L"res://" + ModuleFileName(module) + L"/" + std::to_wstring(id);
}

bool IsResourceUrl(const std::wstring& url) {
  std::wstring module;
  UINT id = 0;
  return Split(url, &module, &id);
}

std::optional<std::string> ResourcePage(const std::wstring& url) {
  std::wstring module;
  UINT id = 0;
  if (!Split(url, &module, &id)) return std::nullopt;
  std::lock_guard<std::mutex> guard(g_lock);
  for (const auto& [handle, table] : Tables()) {
    // Every registered module is tried in the map's order, and the first page whose id matches and
    // whose html is non-null is returned.
    if (Lower(ModuleFileName(handle)) != Lower(module)) continue;
    for (const HtmlResource& page : table.pages)
      if (page.id == id && page.html) return std::string(page.html);
  }
  return std::nullopt;
}

}  // namespace ktn::web
