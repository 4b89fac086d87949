/*
 * Loads a window library at run time and forwards the host's window requests to the object it
 * hands back. Open resolves the library once and publishes that object through an atomic pointer.
 * g_allowed and g_made then gate its use. The lazy getters build the windows on first need once
 * building is allowed, while the made* calls and notifications reach the library only after
 * createWindows succeeded. destroy resets the menu groups before the windows go.
 */
#include "cad/CadHostWindows.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "cad/CadWindowParts.h"
#include "host/CadMenuGroups.h"

namespace {
// Written only under Open's lock and read without it. The release store and acquire loads let
// readers see a fully made object.
std::atomic<CadWindowParts*> g_parts{nullptr};
// g_allowed says windows may be built on demand; g_made says createWindows succeeded.
bool g_allowed = false;
bool g_made = false;

// The library is taken from this library's own folder, by its full path: no search path is
// asked. It stays loaded: its windows and classes live as long as the process.
CadWindowParts* Open() {
  static std::mutex lock;
  static bool failed = false;
  std::lock_guard g(lock);
  if (CadWindowParts* p = g_parts.load(std::memory_order_acquire)) return p;
  if (failed) return nullptr;
  // Set before the attempt, so a failed attempt is never repeated and later calls return null at
  // once. Only full success clears it.
  failed = true;
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&CadHostWindows::parts), &self) || !self.dli_fname) {
    std::fprintf(stderr, "无法打开窗口库: 找不到宿主库自身\n");
    return nullptr;
  }
  std::string path = self.dli_fname;
  const size_t slash = path.rfind('/');
  // A bare file name with no slash falls back to "." as the folder.
  path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + CadWindowParts::kLibraryName;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "无法打开窗口库 %s: %s\n", path.c_str(), dlerror());
    return nullptr;
  }
  auto entry = reinterpret_cast<CadWindowParts* (*)()>(dlsym(library, CadWindowParts::kEntryName));
  CadWindowParts* p = entry ? entry() : nullptr;
  if (!p) {
    std::fprintf(stderr, "窗口库 %s 没有入口 %s\n", path.c_str(), CadWindowParts::kEntryName);
    return nullptr;
  }
  failed = false;
  g_parts.store(p, std::memory_order_release);
  return p;
}

// Null until createWindows has succeeded, so calls through it never build windows.
CadWindowParts* Made() { return g_made ? g_parts.load(std::memory_order_acquire) : nullptr; }
}  // namespace

CadWindowParts* CadHostWindows::parts() {
  if (CadWindowParts* p = g_parts.load(std::memory_order_acquire)) return p;
  return Open();
}

bool CadHostWindows::partsOpened() { return g_parts.load(std::memory_order_acquire) != nullptr; }

void CadHostWindows::allow() { g_allowed = true; }

void CadHostWindows::create() {
  g_allowed = true;
  if (g_made) return;
  if (CadWindowParts* p = parts()) g_made = p->createWindows();
}

void CadHostWindows::destroy() {
  g_allowed = false;
  // The menu groups' tool bars live in the frame.
  CadMenuGroups::instance().reset();
  if (CadWindowParts* p = Made()) p->destroyWindows();
  g_made = false;
}

CFrameWnd* CadHostWindows::frame() {
  // Only these getters build windows, and only after allow or create has been called. Before that
  // they return null.
  if (g_allowed && !g_made) create();
  return madeFrame();
}

CWnd* CadHostWindows::viewOf(const AcApDocument* doc) {
  if (g_allowed && !g_made) create();
  return madeViewOf(doc);
}

CFrameWnd* CadHostWindows::madeFrame() {
  CadWindowParts* p = Made();
  return p ? p->frame() : nullptr;
}

CWnd* CadHostWindows::madeViewOf(const AcApDocument* doc) {
  CadWindowParts* p = Made();
  return p ? p->viewOf(doc) : nullptr;
}

HWND CadHostWindows::frameWindow() {
  if (g_allowed && !g_made) create();
  CadWindowParts* p = Made();
  return p ? p->frameHandle() : nullptr;
}

HWND CadHostWindows::viewWindow(const AcApDocument* doc) {
  if (g_allowed && !g_made) create();
  return madeViewWindow(doc);
}

HWND CadHostWindows::madeViewWindow(const AcApDocument* doc) {
  CadWindowParts* p = Made();
  return p ? p->viewHandle(doc) : nullptr;
}

void CadHostWindows::recalcLayout() {
  if (CadWindowParts* p = Made()) p->recalcLayout();
}

void CadHostWindows::clearMessage() {
  if (CadWindowParts* p = Made()) p->clearMessage();
}

void CadHostWindows::documentCreated(AcApDocument* doc) {
  if (CadWindowParts* p = Made()) p->documentCreated(doc);
}

void CadHostWindows::documentDestroyed(AcApDocument* doc) {
  if (CadWindowParts* p = Made()) p->documentDestroyed(doc);
}
