// The display library's entry point, and the window system's inner calls the
// X11 presenter makes, reached through the table the window system hands over
// when it opens the library (the window system exports none of them).
#include "windows/DisplayConnection.h"

#include "painting/GdiObjects.h"
#include "painting/Images.h"
#include "windows/Caret.h"
#include "windows/MessageQueue.h"
#include "windows/WindowEffects.h"
#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"
#include "x11/X11Presenter.h"

#include <ui/UiApi.h>

namespace {
// Set only by KtnUiOpenDisplay. Every forwarder below dereferences it without a check, so none may
// run before a successful open.
const ktn::ui::detail::DisplayHostCalls* g_host = nullptr;
}  // namespace

namespace ktn::ui::detail {

// Each of these calls goes to the matching entry of the host table and returns its answer
// unchanged.
bool CaretOfThread(std::thread::id thread, CaretPlace& place) { return g_host->caretOfThread(thread, place); }
Window* Find(HWND hwnd) { return g_host->find(hwnd); }
RECT FrameInsets(DWORD style, DWORD exStyle) { return g_host->frameInsets(style, exStyle); }
IconObj* GetIcon(HICON icon) { return g_host->getIcon(icon); }
LayeredLook LookOf(HWND top) { return g_host->lookOf(top); }
uint64_t PictureVersion(cairo_surface_t* windowSurface) { return g_host->pictureVersion(windowSurface); }
bool PostRawInputFor(HWND hwnd, const RawInput& in) { return g_host->postRawInputFor(hwnd, in); }
void PresenterLost(const std::vector<std::thread::id>& threads) { g_host->presenterLost(threads); }
bool TakesFilesByHandler(HWND window) { return g_host->takesFilesByHandler(window); }
HWND TopLevelOf(HWND hwnd) { return g_host->topLevelOf(hwnd); }
std::vector<HWND> TopLevelWindows() { return g_host->topLevelWindows(); }
std::recursive_mutex& TreeLock() { return g_host->treeLock(); }
void WakeThread(std::thread::id thread) { g_host->wakeThread(thread); }
cairo_surface_t* WindowSurface(HWND top) { return g_host->windowSurface(top); }

}  // namespace ktn::ui::detail

extern "C" KTN_UI_API ktn::ui::detail::DisplayConnection* KtnUiOpenDisplay(
    const ktn::ui::detail::DisplayHostCalls* calls, const char* display, std::string* error) {
  // The table's layout is trusted only when its version number matches the one this library was
  // built against. Otherwise nothing is opened.
  if (!calls || calls->version != ktn::ui::detail::kDisplayHostCallsVersion) {
    if (error) *error = "the display library belongs to another build of the window system";
    return nullptr;
  }
  // The table is stored before Open, so the presenter can already use the forwarders while it is
  // being built. release() hands ownership of the connection to the caller.
  g_host = calls;
  return ktn::ui::detail::X11Presenter::Open(display, error).release();
}
