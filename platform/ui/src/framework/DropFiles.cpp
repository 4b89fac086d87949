// Files dropped on windows: the drop handle and its calls, the window that
// takes a drop, and the "text/uri-list" form in which programs hand files to
// each other on a display.
#include <ui/DropFiles.h>

#include <ui/GlobalMemory.h>

#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <win/Paths.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <unistd.h>

using namespace ktn::ui::detail;

namespace {

// The visible child of a window whose rectangle holds a point of the window's client area.
HWND VisibleChildAt(HWND parent, POINT client) {
  // The tree lock is held while the children and their rectangles are read.
  std::lock_guard g(TreeLock());
  Window* w = Find(parent);
  if (!w) return nullptr;
  for (HWND k : w->children) {  // topmost first
    Window* kw = Find(k);
    // The first child that holds the point wins, so where siblings overlap the topmost takes the
    // drop.
    if (kw && (kw->style & WS_VISIBLE) && PtInRect(&kw->rect, client)) return k;
  }
  return nullptr;
}

// The handler's two functions, kept atomic so one thread can set them while another reads them;
// null means no handler.
std::atomic<bool (*)(HWND)> g_takes{nullptr};
std::atomic<bool (*)(HWND, const std::vector<std::wstring>&, POINT)> g_drop{nullptr};

bool TakenByHandler(HWND h) {
  auto takes = g_takes.load();
  return takes && takes(h);
}

// A window takes files either by its own style or because the handler claims it.
bool AcceptsFiles(HWND h) { return (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0 || TakenByHandler(h); }

// The drop's block as a handle: DROPFILES, then the paths.
HDROP MakeDrop(const std::vector<std::wstring>& files, POINT client, bool nonClient) {
  // Starts at 1 for the extra zero that ends the list. For example, {"a", "bc"} takes 1 + 2 + 3 =
  // 6 characters.
  size_t chars = 1;
  for (const std::wstring& f : files) chars += f.size() + 1;
  // GHND zeroes the block, so the fields not set below are zero.
  HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* d = static_cast<DROPFILES*>(GlobalLock(mem));
  if (!d) return nullptr;
  d->pFiles = sizeof(DROPFILES);
  d->pt = client;
  // Set when the drop point lies outside the client area; DragQueryPoint reports it.
  d->fNC = nonClient;
  d->fWide = TRUE;
  auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(d) + sizeof(DROPFILES));
  for (const std::wstring& f : files) {
    std::memcpy(out, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
    out += f.size() + 1;
  }
  *out = 0;
  GlobalUnlock(mem);
  return reinterpret_cast<HDROP>(mem);
}

// The paths a drop handle holds (empty for a bad handle).
std::vector<std::wstring> PathsOf(HDROP drop, DROPFILES* header) {
  std::vector<std::wstring> paths;
  HGLOBAL mem = reinterpret_cast<HGLOBAL>(drop);
  SIZE_T size = GlobalSize(mem);
  auto* d = static_cast<DROPFILES*>(GlobalLock(mem));
  if (!d) return paths;
  // Only wide blocks whose paths start inside the block are read. Reading stops at an empty string
  // or at the block's end, and a last path that runs into the end is cut there. The header is
  // copied only for such a block.
  if (size >= sizeof(DROPFILES) && d->fWide && d->pFiles >= sizeof(DROPFILES) && d->pFiles < size) {
    if (header) *header = *d;
    const auto* p = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(d) + d->pFiles);
    const auto* end = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(d) + size);
    while (p < end && *p) {
      const wchar_t* q = p;
      while (q < end && *q) ++q;
      paths.emplace_back(p, q);
      p = q + 1;
    }
  }
  GlobalUnlock(mem);
  return paths;
}

// '/' counts as unreserved here, so path separators stay literal in a URI.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

bool IsThisHost(const std::string& host) {
  if (host.empty() || host == "localhost") return true;
  char name[256] = {};
  return gethostname(name, sizeof name - 1) == 0 && host == name;
}

// The local path of one line of a URI list; false for anything else.
bool PathOfUri(const std::string& uri, std::string& path) {
  // "file:" is matched without regard to case. Without "//" the path follows at once, as in
  // "file:/tmp/x".
  if (!StartsWithNoCase(uri, "file:")) return false;
  std::string rest = uri.substr(5);
  if (rest.rfind("//", 0) == 0) {
    size_t slash = rest.find('/', 2);
    if (slash == std::string::npos || !IsThisHost(rest.substr(2, slash - 2))) return false;
    rest = rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return false;
  path.clear();
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '?' || c == '#') break;  // a query or fragment names no part of the file
    // "%20" becomes a space. A '%' not followed by two hex digits is copied as it stands.
    if (c == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      c = static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    }
    if (c == '\0') return false;  // no file's name holds a zero
    path += c;
  }
  return true;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  if (!IsWindow(window)) return;
  LONG ex = GetWindowLongW(window, GWL_EXSTYLE);
  SetWindowLongW(window, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

// An index of 0xFFFFFFFF asks for the count. A null buffer asks for the path's length without its
// zero. Otherwise the path is copied, cut to size - 1 characters, and the count copied is
// returned.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
  std::vector<std::wstring> paths = PathsOf(drop, nullptr);
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(paths.size());
  if (index >= paths.size()) return 0;
  const std::wstring& p = paths[index];
  if (!buffer) return static_cast<UINT>(p.size());
  if (size == 0) return 0;
  size_t n = std::min<size_t>(p.size(), size - 1);
  std::memcpy(buffer, p.data(), n * sizeof(wchar_t));
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  DROPFILES d{};
  // A block with a valid header gives its point even when it holds no paths; an invalid one gives
  // FALSE.
  if (PathsOf(drop, &d).empty() && d.pFiles == 0) return FALSE;
  if (point) *point = d.pt;
  // TRUE means the point lies in the client area.
  return !d.fNC;
}

void DragFinish(HDROP drop) { GlobalFree(reinterpret_cast<HGLOBAL>(drop)); }

namespace ktn::ui::detail {

bool TakesFilesByHandler(HWND window) { return TakenByHandler(window); }

bool DropOnHandler(HWND window, HDROP drop) {
  // Returns false, leaving the drop untouched for the caller, when the window takes files by its
  // own style or the handler does not claim it.
  if ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) || !TakenByHandler(window)) return false;
  auto handOver = g_drop.load();
  std::vector<std::wstring> files = PathsOf(drop, nullptr);
  POINT at{};
  DragQueryPoint(drop, &at);
  ClientToScreen(window, &at);
  // Past the check the drop is always freed here, even when no drop function is set; the handler
  // gets copies of the paths and the point in screen coordinates.
  DragFinish(drop);
  return handOver && handOver(window, files, at);
}

}  // namespace ktn::ui::detail

namespace ktn::ui {

void SetFileDropHandler(FileDropHandler handler) {
  g_takes = handler.takes;
  g_drop = handler.drop;
}

HWND FileDropTargetAt(HWND top, POINT screenPoint) {
  // (a window under a modal dialog takes nothing, as it takes no input)
  if (!IsWindow(top) || !IsWindowVisible(top) || !IsWindowEnabled(top)) return nullptr;
  RECT wr;
  GetWindowRect(top, &wr);
  if (!PtInRect(&wr, screenPoint)) return nullptr;
  // the deepest visible window at the point, then up to the first that accepts
  HWND at = top;
  for (;;) {
    POINT client = screenPoint;
    ScreenToClient(at, &client);
    HWND child = VisibleChildAt(at, client);
    if (!child) break;
    at = child;
  }
  // Walks up through parents only while the window is a child, stopping at the top-level window.
  // The first accepting window decides: if it is disabled, the drop is refused, not passed on to
  // its parent.
  for (HWND h = at; h; h = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    if (AcceptsFiles(h)) return IsWindowEnabled(h) ? h : nullptr;
  return nullptr;
}

bool DropFilesAt(HWND top, const std::vector<std::wstring>& files, POINT screenPoint) {
  HWND target = FileDropTargetAt(top, screenPoint);
  if (!target || files.empty()) return false;
  POINT client = screenPoint;
  ScreenToClient(target, &client);
  RECT c;
  GetClientRect(target, &c);
  // The point goes along in client coordinates, and nonClient is set when it falls outside the
  // client rectangle.
  HDROP drop = MakeDrop(files, client, !PtInRect(&c, client));
  if (!drop) return false;
  // Once posted, the block belongs to the receiver, which frees it with DragFinish. If posting
  // fails, it is freed here.
  if (!PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    DragFinish(drop);
    return false;
  }
  return true;
}

bool DragFilesFromWindow(HWND source, const std::vector<std::wstring>& files) {
  if (!IsWindow(source) || files.empty()) return false;
  if (PresenterShows()) return PresenterDragFiles(source, files);
  // nobody moves the mouse while the drag lasts: it ends where it starts
  POINT at;
  GetCursorPos(&at);
  HWND under = WindowFromPoint(at);
  return under && DropFilesAt(TopLevelOf(under), files, at);
}

std::string UriListOf(const std::vector<std::wstring>& files) {
  static const char* kHex = "0123456789ABCDEF";
  std::string list;
  for (const std::wstring& f : files) {
    std::string path = ktn::paths::Native(f);
    // A path with no native form is left out of the list.
    if (path.empty()) continue;
    if (path[0] != '/') {
      char cwd[4096];
      if (!getcwd(cwd, sizeof cwd)) continue;
      path = std::string(cwd) + "/" + path;
    }
    list += "file://";
    for (unsigned char c : path) {
      if (Unreserved(c)) {
        list += static_cast<char>(c);
      } else {
        list += '%';
        list += kHex[c >> 4];
        list += kHex[c & 15];
      }
    }
    list += "\r\n";
  }
  return list;
}

std::vector<std::wstring> FilesOfUriList(const std::string& list) {
  std::vector<std::wstring> files;
  size_t start = 0;
  while (start < list.size()) {
    // Lines end at LF, and trailing CR, spaces, tabs and NULs are trimmed. Lines starting with '#'
    // are skipped, as are lines that are not local file URIs, such as other schemes or other
    // hosts.
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t' || line.back() == '\0'))
      line.pop_back();
    if (line.empty() || line[0] == '#') continue;  // a comment
    std::string path;
    if (PathOfUri(line, path)) files.push_back(ktn::paths::FromNative(path));
  }
  return files;
}

}  // namespace ktn::ui
