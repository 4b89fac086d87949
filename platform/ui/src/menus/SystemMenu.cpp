// The system menu of a window. A window with WS_SYSMENU gets its own copy of
// the default menu the first time GetSystemMenu asks for it; items added to
// that copy reach the window as WM_SYSCOMMAND with their id, as the system's
// own commands do (their low four bits are the system's: ids of added items
// are multiples of 16 below 0xF000). GetSystemMenu(hwnd, TRUE) goes back to
// the default menu.
#include "menus/SystemMenu.h"

#include "menus/MenuTracker.h"
#include "windows/Caption.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_lock;
std::map<HWND, HMENU>& Copies() {
  static auto* m = new std::map<HWND, HMENU>;
  return *m;
}

// The default menu for a window of this style: what it cannot do is left out
// (a dialog without sizing or minimise and maximise boxes has Move and Close).
HMENU DefaultSystemMenu(DWORD style) {
  HMENU m = CreatePopupMenu();
  const bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
  const bool sizing = (style & WS_THICKFRAME) != 0;
  if (boxes || sizing) AppendMenuW(m, MF_STRING, SC_RESTORE, L"还原(&R)");
  AppendMenuW(m, MF_STRING, SC_MOVE, L"移动(&M)");
  if (sizing) AppendMenuW(m, MF_STRING, SC_SIZE, L"大小(&S)");
  if (style & WS_MINIMIZEBOX) AppendMenuW(m, MF_STRING, SC_MINIMIZE, L"最小化(&N)");
  if (style & WS_MAXIMIZEBOX) AppendMenuW(m, MF_STRING, SC_MAXIMIZE, L"最大化(&X)");
  AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(m, MF_STRING, SC_CLOSE, L"关闭(&C)\tAlt+F4");
  return m;
}

// The system's items as the window stands now (a minimised or maximised window
// can be restored, and cannot be moved or sized while maximised).
void UpdateSystemItems(HWND hwnd, HMENU menu) {
  const bool iconic = IsIconic(hwnd) != FALSE, zoomed = IsZoomed(hwnd) != FALSE;
  auto state = [&](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  state(SC_RESTORE, iconic || zoomed);
  state(SC_MOVE, !zoomed);
  state(SC_SIZE, !zoomed && !iconic);
  state(SC_MINIMIZE, !iconic);
  state(SC_MAXIMIZE, !zoomed);
}

}  // namespace

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return nullptr;
  HMENU gone = nullptr, copy = nullptr;
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  {
    std::lock_guard g(g_lock);
    auto it = Copies().find(hwnd);
    if (revert) {
      if (it != Copies().end()) {
        gone = it->second;
        Copies().erase(it);
      }
    } else if (it != Copies().end()) {
      copy = it->second;
    }
  }
  if (gone) DestroyMenu(gone);
  if (revert || copy) return copy;
  if (!(style & WS_SYSMENU)) return nullptr;
  HMENU made = DefaultSystemMenu(style);
  std::lock_guard g(g_lock);
  auto [it, added] = Copies().emplace(hwnd, made);
  if (!added) DestroyMenu(made);  // another thread made it first
  return it->second;
}

namespace ktn::ui::detail {

void TrackSystemMenu(HWND hwnd, bool byKeyboard) {
  if (MenuTracker::Current()) return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  if (!menu) return;
  UpdateSystemItems(hwnd, menu);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT at{wr.left, wr.top};
  if (CaptionLayout l; LayoutCaption(hwnd, l)) at = POINT{wr.left + l.bar.left, wr.top + l.bar.bottom};
  SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  UINT chosen;
  {
    MenuTracker t(hwnd);
    chosen = t.RunSystemMenu(menu, at, byKeyboard);
  }
  if (chosen && IsWindow(hwnd))
    PostMessageW(hwnd, WM_SYSCOMMAND, chosen, byKeyboard ? 0 : MAKELPARAM(at.x, at.y));
}

void ForgetSystemMenu(HWND hwnd) {
  HMENU gone = nullptr;
  {
    std::lock_guard g(g_lock);
    auto it = Copies().find(hwnd);
    if (it == Copies().end()) return;
    gone = it->second;
    Copies().erase(it);
  }
  DestroyMenu(gone);
}

}  // namespace ktn::ui::detail
