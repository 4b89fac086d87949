// Storage of the window system: registered classes and the windows themselves,
// found by handle in a handle table. Handles are never reused, so a stale
// handle is recognised as "not a window".
#pragma once

#include <ui/WinUser.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ktn::ui::detail {

struct WindowClass {
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

// The state of one of a window's own scroll bars.
struct WindowScrollBar {
  int min = 0, max = 100, pos = 0, trackPos = 0;
  UINT page = 0;
  UINT arrows = 0;        // ESB_DISABLE_* bits
  bool tracking = false;  // the thumb is being dragged: it is drawn at trackPos
  int pressed = -1;       // the part held down and under the cursor, -1 none
  int hot = -1;           // the part under the cursor while no button holds a part, -1 none
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;       // child windows only
  HWND owner = nullptr;        // top-level windows only
  std::vector<HWND> children;  // Z order, topmost first
  RECT rect{};                 // window rectangle in the parent's client coordinates (screen for top-level)
  RECT client{};               // client rectangle relative to the window rectangle's top-left corner
  std::wstring text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<unsigned char> extra;
  std::vector<std::pair<std::wstring, HANDLE>> props;
  std::thread::id thread;
  bool destroying = false;
  // A message-only window (created under HWND_MESSAGE): never shown, drawn,
  // hit or found among the top-level windows; it only receives messages.
  bool messageOnly = false;
  bool minimized = false;
  bool maximized = false;
  RECT normalRect{};  // restored position while minimised or maximised
  // painting
  bool needPaint = false;
  bool needErase = false;
  RECT invalid{};
  HRGN region = nullptr;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  HFONT font = nullptr;
  WindowScrollBar scroll[2];  // SB_HORZ, SB_VERT
  bool scrollKept = false;    // the window has or had scroll bars of its own
};

// The one lock of the window tree. Never held while a window procedure runs.
std::recursive_mutex& TreeLock();

// The window behind a handle, null for a handle that is not a window. Another
// thread may destroy the window as soon as the tree lock is let go: hold
// TreeLock() for as long as the window is used, and copy out what is needed
// before calling anything that sends a message.
Window* Find(HWND hwnd);
HWND Add(std::unique_ptr<Window> w);
void Remove(HWND hwnd);
std::vector<HWND> TopLevelWindows();  // Z order, topmost first
std::vector<HWND>& TopLevelList();    // the same, for callers that hold the lock
// Puts the windows the top-level window owns (directly or through their owners) in front of it
// in the list, in their order, as the system keeps them wherever their owner moves. Under the lock.
void KeepOwnedInFront(std::vector<HWND>& list, HWND owner);

std::shared_ptr<WindowClass> FindClass(const std::wstring& name);
void RegisterBuiltinClass(const WindowClass& cls);
void EnsureBuiltinClasses();

// Coordinates.
POINT ClientOriginOnScreen(HWND hwnd);
RECT WindowRectOnScreen(HWND hwnd);
HWND TopLevelOf(HWND hwnd);
bool IsVisibleChain(HWND hwnd);
void ComputeClientRect(HWND hwnd);  // asks the window (WM_NCCALCSIZE) for its client area

// Default non-client metrics by style.
RECT FrameInsets(DWORD style, DWORD exStyle);
bool EqualNoCase(const std::wstring& a, const std::wstring& b);
std::wstring Upper(const std::wstring& s);  // ASCII letters only, as class and message names compare

}  // namespace ktn::ui::detail
