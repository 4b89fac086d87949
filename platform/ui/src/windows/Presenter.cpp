// The presenter chosen at start: none (headless) or a display, whose library
// is opened the first time a display is asked for.
#include <ui/Presenter.h>

#include <ui/PixelRatio.h>

#include "painting/GdiObjects.h"
#include "painting/Images.h"
#include "windows/Caret.h"
#include "windows/DisplayConnection.h"
#include "windows/MessageQueue.h"
#include "windows/WindowEffects.h"
#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <utility>

using namespace ktn::ui::detail;

namespace {
std::atomic<bool> g_running{false};
std::atomic<bool> g_lost{false};
std::mutex g_lock;
int g_ratioBefore = 0;  // the pixel ratio the window system had before a display set its own
std::shared_ptr<DisplayConnection>& Current() {
  static auto* p = new std::shared_ptr<DisplayConnection>;
  return *p;
}
std::shared_ptr<DisplayConnection> Get() {
  if (!g_running.load(std::memory_order_acquire)) return nullptr;
  std::lock_guard g(g_lock);
  return Current();
}

// The window system's inner calls, as the display library gets them.
const DisplayHostCalls kHostCalls{kDisplayHostCallsVersion,
                                  &CaretOfThread,
                                  &Find,
                                  &FrameInsets,
                                  &GetIcon,
                                  &LookOf,
                                  &PictureVersion,
                                  &PostRawInputFor,
                                  &PresenterLost,
                                  &TakesFilesByHandler,
                                  &TopLevelOf,
                                  &TopLevelWindows,
                                  &TreeLock,
                                  &WakeThread,
                                  &WindowSurface};

std::atomic<OpenDisplayFunction> g_openDisplay{nullptr};

// The display library's entry point, the library opened on the first call from
// the folder of this library (by its full path: no search path is asked). It
// stays loaded: its threads and connections may outlive a presenter.
OpenDisplayFunction DisplayEntry(std::string* error) {
  static std::mutex lock;
  std::lock_guard g(lock);
  if (OpenDisplayFunction open = g_openDisplay.load()) return open;
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&ktn::ui::StartDisplayPresenter), &self) || !self.dli_fname) {
    if (error) *error = "cannot find the window system's own library";
    return nullptr;
  }
  std::string path = self.dli_fname;
  size_t slash = path.rfind('/');
  path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + kDisplayLibraryName;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    if (error) *error = std::string("cannot load the display library: ") + dlerror();
    return nullptr;
  }
  auto open = reinterpret_cast<OpenDisplayFunction>(dlsym(library, kDisplayEntryName));
  if (!open) {
    if (error) *error = path + " has no entry point " + kDisplayEntryName;
    dlclose(library);
    return nullptr;
  }
  g_openDisplay.store(open);
  return open;
}
}  // namespace

namespace ktn::ui::detail {
bool PresenterShows() { return g_running.load(std::memory_order_acquire); }
void PresenterPoll() {
  if (auto p = Get()) p->Poll();
}
uint64_t PresenterIdle() {
  auto p = Get();
  return p ? p->Idle() : UINT64_MAX;
}
void PresenterLost(const std::vector<std::thread::id>& threads) {
  g_lost.store(true, std::memory_order_release);
  // nobody is at the display any more: modal loops, menus and presses no longer wait for a person
  g_running.store(false, std::memory_order_release);
  for (std::thread::id t : threads) PostQuitTo(t, 0);
}
bool PresenterScreenSize(SIZE& size) {
  auto p = Get();
  return p && p->ScreenSize(size);
}
void PresenterOfferClipboard(const std::wstring& text) {
  if (auto p = Get()) p->OfferClipboard(text);
}
bool PresenterReadClipboard(std::wstring& text) {
  auto p = Get();
  return p && p->ReadClipboard(text);
}
bool PresenterMoveResize(HWND top, bool sizing, int edge) {
  auto p = Get();
  if (!p) return false;
  // the WMSZ_ edges as the manager's directions (0 top left, clockwise to 7 left; 8 moves)
  static const uint32_t kDirections[] = {8, 7, 3, 1, 0, 2, 5, 6, 4};
  return p->MoveResize(top, sizing && edge >= 1 && edge <= 8 ? kDirections[edge] : 8);
}
bool PresenterDragFiles(HWND source, const std::vector<std::wstring>& files) {
  auto p = Get();
  return p && p->DragFiles(source, files);
}
}  // namespace ktn::ui::detail

namespace ktn::ui {

bool StartDisplayPresenter(const char* display, std::string* error) {
  StopDisplayPresenter();
  OpenDisplayFunction open = DisplayEntry(error);
  if (!open) return false;
  std::unique_ptr<DisplayConnection> p(open(&kHostCalls, display, error));
  if (!p) return false;
  // the windows are painted at the display's pixel ratio
  int before = PixelRatio();
  SetPixelRatio(p->Scale());
  std::lock_guard g(g_lock);
  g_lost.store(false, std::memory_order_release);
  g_ratioBefore = before;
  Current() = std::move(p);
  g_running.store(true, std::memory_order_release);
  return true;
}

void StopDisplayPresenter() {
  std::shared_ptr<DisplayConnection> old;
  int ratio = 0;
  {
    std::lock_guard g(g_lock);
    g_running.store(false, std::memory_order_release);
    old = std::move(Current());
    Current().reset();
    ratio = std::exchange(g_ratioBefore, 0);
  }
  if (old && ratio) SetPixelRatio(ratio);
  // the last thread that still uses it lets it go
}

bool DisplayPresenterRunning() { return PresenterShows(); }

bool DisplayLost() { return g_lost.load(std::memory_order_acquire); }

void SyncDisplay() {
  if (auto p = Get()) p->Sync();
}

unsigned long DisplayWindowOf(HWND top) {
  auto p = Get();
  return p ? p->DisplayWindowOf(top) : 0;
}

unsigned long DisplayTrayIconOf(HWND hwnd, UINT id) {
  auto p = Get();
  return p ? p->TrayIconDisplayWindowOf(hwnd, id) : 0;
}

HWND WindowOfDisplayWindow(unsigned long xwindow) {
  auto p = Get();
  return p ? p->WindowOfDisplayWindow(xwindow) : nullptr;
}

RECT DisplayedArea(HWND top) {
  RECT r{};
  if (!GetWindowRect(top, &r)) return r;
  RECT in = ManagerFrameInsets(static_cast<DWORD>(GetWindowLongW(top, GWL_STYLE)),
                                static_cast<DWORD>(GetWindowLongW(top, GWL_EXSTYLE)));
  return RECT{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
}

}  // namespace ktn::ui
