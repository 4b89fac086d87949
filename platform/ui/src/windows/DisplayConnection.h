// The window system's side of a display: what it asks of a connection to an X11
// display, and the calls of its own the display library makes back into it.
//
// The display (xcb, the keyboard's keymap, the input method, the cursor theme)
// lives in a library of its own, libPlatformUiDisplay.so, which the window
// system opens the first time a program asks for a display
// (StartDisplayPresenter), from the folder of the window system's own library
// and never from a search path: a program that stays headless never maps it
// nor what it links. The library answers one entry point, kDisplayEntryName,
// which gets the table of the window system's inner calls (they are not
// exported) and opens the connection.
#pragma once

#include <ui/WinUser.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ktn::ui::detail {

struct Window;
struct IconObj;
struct RawInput;
struct CaretPlace;
struct LayeredLook;

// A connection to a display that shows the window system's top-level windows.
class DisplayConnection {
 public:
  virtual ~DisplayConnection() = default;

  // What the display sent becomes queued input; changed windows are shown.
  virtual void Poll() = 0;
  virtual uint64_t Idle(bool force = false) = 0;
  virtual bool ScreenSize(SIZE& size) const = 0;
  virtual void Sync() = 0;
  virtual void OfferClipboard(const std::wstring& text) = 0;
  virtual bool ReadClipboard(std::wstring& text) = 0;
  virtual bool DragFiles(HWND source, const std::vector<std::wstring>& files) = 0;
  // Display pixels per unit the display asks for.
  virtual int Scale() const = 0;
  virtual unsigned long DisplayWindowOf(HWND top) = 0;
  virtual HWND WindowOfDisplayWindow(unsigned long window) = 0;
  virtual unsigned long TrayIconDisplayWindowOf(HWND hwnd, UINT id) = 0;
  // The manager moves (direction 8) or sizes (the _NET_WM_MOVERESIZE
  // directions) a top-level window of the calling thread with the pointer.
  virtual bool MoveResize(HWND top, uint32_t direction) = 0;
};

// The window system's inner calls the display library uses, as one table.
struct DisplayHostCalls {
  int version;
  bool (*caretOfThread)(std::thread::id thread, CaretPlace& place);
  Window* (*find)(HWND hwnd);
  RECT (*frameInsets)(DWORD style, DWORD exStyle);
  IconObj* (*getIcon)(HICON icon);
  LayeredLook (*lookOf)(HWND top);
  uint64_t (*pictureVersion)(cairo_surface_t* windowSurface);
  bool (*postRawInputFor)(HWND hwnd, const RawInput& in);
  void (*presenterLost)(const std::vector<std::thread::id>& threads);
  bool (*takesFilesByHandler)(HWND window);
  HWND (*topLevelOf)(HWND hwnd);
  std::vector<HWND> (*topLevelWindows)();
  std::recursive_mutex& (*treeLock)();
  void (*wakeThread)(std::thread::id thread);
  cairo_surface_t* (*windowSurface)(HWND top);
};

// Raised whenever the table or the connection's interface changes: a display
// library of another build is refused.
constexpr int kDisplayHostCallsVersion = 1;

// The display library's one entry point: the connection, or null with the
// reason in `error`.
using OpenDisplayFunction = DisplayConnection* (*)(const DisplayHostCalls* calls, const char* display,
                                                    std::string* error);
constexpr const char kDisplayEntryName[] = "KtnUiOpenDisplay";
constexpr const char kDisplayLibraryName[] = "libPlatformUiDisplay.so";

// The insets of a window's own frame (the window table's).
RECT FrameInsets(DWORD style, DWORD exStyle);

// Whether the window manager frames a window of this style, and the insets of
// the window's own frame that the manager's frame takes the place of (zero for
// a window without a caption).
// A window whose caption has a help button draws its own caption (the
// manager's has no such button).
inline bool FramedByManager(DWORD style, DWORD exStyle) {
  if ((style & WS_CAPTION) != WS_CAPTION) return false;
  const bool help =
      (exStyle & WS_EX_CONTEXTHELP) && (style & WS_SYSMENU) && !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  return !help;
}
inline RECT ManagerFrameInsets(DWORD style, DWORD exStyle) {
  if (!FramedByManager(style, exStyle)) return RECT{0, 0, 0, 0};
  // the caption and the sizing or dialog border; edges inside them stay the window's
  return FrameInsets(style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER), exStyle & WS_EX_DLGMODALFRAME);
}

}  // namespace ktn::ui::detail
