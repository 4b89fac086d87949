/*
 * Runs a modal menu loop on the calling thread for pop-up menus, the system menu and a frame's
 * menu bar. A MenuTracker keeps a stack of open levels, each a top-most window of a private class
 * with its laid-out rows and hot row; that class's window procedure paints a level by asking the
 * thread's current tracker. Loop pumps messages itself, routing mouse and key input to the tracker
 * and dispatching the rest, until an item is chosen, the menu is dismissed, WM_QUIT arrives or the
 * owner goes away. When the queue runs dry, a driver, the presenter's display or the menu
 * responder supplies the choice.
 */
#include "menus/MenuTracker.h"

#include "windows/Caption.h"
#include "windows/MessageQueue.h"
#include "windows/WindowHooks.h"
#include "windows/WindowTable.h"

#include <algorithm>
#include <functional>

namespace ktn::ui::detail {

namespace {

constexpr wchar_t kMenuClass[] = L"#32768";
// The innermost tracker on this thread; each tracker saves the previous one and restores it in its
// destructor, so nested trackers end in reverse order of creation.
thread_local MenuTracker* t_current = nullptr;
// Process-wide hook set by SetMenuDriver; called once per idle spell with the deepest open menu
// window, returning true when it acted.
std::function<bool(HWND)> g_driver;

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      // A window that no current tracker knows is just filled with the menu colour.
      if (MenuTracker* t = MenuTracker::Current(); !t || !t->PaintLevel(hwnd, dc, client))
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole client area
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE: a menu never takes the activation
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterMenuClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WindowClass c;
    c.name = kMenuClass;
    c.style = CS_SAVEBITS;
    c.proc = MenuWindowProc;
    c.cursor = LoadCursorW(nullptr, IDC_ARROW);
    RegisterBuiltinClass(c);
  });
}

// Separators are the only rows keyboard movement skips; disabled rows can still be lit.
bool Selectable(const MenuItemBox& r) { return !r.item.Separator(); }

}  // namespace

// Constructing makes this the thread's current tracker and registers the menu window class once
// per process.
MenuTracker::MenuTracker(HWND owner, UINT flags) : m_owner(owner), m_flags(flags), m_outer(t_current) {
  t_current = this;
  RegisterMenuClass();
}

MenuTracker::~MenuTracker() {
  // Closes any levels still open before handing the thread back to the outer tracker.
  CloseFrom(0);
  t_current = m_outer;
}

MenuTracker* MenuTracker::Current() { return t_current; }

// Finds the level that owns window; false means the window is none of this tracker's menus.
bool MenuTracker::PaintLevel(HWND window, HDC dc, const RECT& client) const {
  for (const Level& l : m_levels) {
    if (l.window != window) continue;
    PaintPopup(dc, l.menu, l.rows, l.hot, m_owner, client);
    return true;
  }
  return false;
}

void MenuTracker::SelectNotice(HMENU menu, UINT item, UINT flags) const {
  if (m_owner) SendMessageW(m_owner, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
}

// Capture goes to the owner so mouse input anywhere reaches this loop; OnMouse hit-tests by the
// message's screen point.
UINT MenuTracker::RunPopup(HMENU menu, POINT at) {
  m_at = at;
  if (m_owner) SendMessageW(m_owner, WM_ENTERMENULOOP, TRUE, 0);
  if (m_owner) SetCapture(m_owner);
  Open(menu, at, 0, false);
  return Loop();
}

// Requires a non-null owner, which is sent messages without a check. The first level opened is
// flagged as the system menu in WM_INITMENUPOPUP.
UINT MenuTracker::RunSystemMenu(HMENU menu, POINT at, bool byKeyboard) {
  m_at = at;
  m_system = true;
  SendMessageW(m_owner, WM_ENTERMENULOOP, FALSE, 0);
  SetCapture(m_owner);
  Open(menu, at, 0, byKeyboard);
  return Loop();
}

// Returns 0 at once when the frame has no menu. m_at becomes the frame's top-left corner, the
// point later passed to the menu responder.
UINT MenuTracker::RunBar(int item, bool open, bool byKeyboard) {
  m_bar = true;
  m_barMenu = GetMenu(m_owner);
  if (!IsMenu(m_barMenu)) return 0;
  RECT wr;
  GetWindowRect(m_owner, &wr);
  m_at = POINT{wr.left, wr.top};
  SendMessageW(m_owner, WM_ENTERMENULOOP, FALSE, 0);
  SendMessageW(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(m_barMenu), 0);
  SetCapture(m_owner);
  if (open)
    OpenBarItem(item, byKeyboard);
  else
    SetBarHot(item);
  return Loop();
}

// Returns the chosen command id, or 0 when the menu was dismissed.
UINT MenuTracker::Loop() {
  int idle = 0;
  while (!m_done) {
    // A destroyed owner ends the run with nothing chosen.
    if (m_owner && !IsWindow(m_owner)) {
      End(0);
      break;
    }
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (!Idle(idle)) break;
      continue;
    }
    idle = 0;
    if (m.message == WM_QUIT) {
      // WM_QUIT also ends the menu with nothing chosen.
      PostQuitMessage(static_cast<int>(m.wParam));  // for the loop that owns it
      End(0);
      break;
    }
    // Wheel messages fall through to normal dispatch rather than being treated as moves or clicks.
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL) {
      OnMouse(m);
    } else if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMOUSEMOVE + 9) {  // the non-client mouse messages
      MSG c = m;
      // Non-client codes map one to one onto client codes, e.g. WM_NCLBUTTONDOWN becomes
      // WM_LBUTTONDOWN; OnMouse uses only m.pt, so the hit-test code in wParam is ignored.
      c.message = m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
      OnMouse(c);
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      OnKey(static_cast<UINT>(m.wParam));
      // Translated only while the menu is still up, so a key that ended the menu produces no
      // character for it.
      if (!m_done) TranslateMessage(&m);
    } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      OnChar(static_cast<wchar_t>(m.wParam));
    } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
      // the keys act when pressed
    } else {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  if (!m_done) End(0);
  return m_chosen;
}

// Returns true to keep looping. The first idle pass after any message gives the driver a turn and
// then loops once more, so what it queued and pending paints come first. Later passes wait for
// real input while the presenter shows the display, or else ask the menu responder about the bar
// menu or the outermost pop-up and end with its answer.
bool MenuTracker::Idle(int& idle) {
  // Nothing left to do: whoever answers menus for this run decides now.
  ++idle;
  HWND deepest = m_levels.empty() ? m_owner : m_levels.back().window;
  if (idle == 1 && g_driver && g_driver(deepest)) return true;
  if (idle == 1) return true;  // what the driver queued, or paint, comes first
  if (detail::PresenterShows()) {
    WaitMessage();  // the person at the display chooses
    return true;
  }
  HMENU menu = m_bar ? m_barMenu : (m_levels.empty() ? nullptr : m_levels.front().menu);
  End(menu ? AskMenuResponder(menu, m_at) : 0);
  return false;
}

// Only the first call sets the result. It closes every level, unlights the bar, releases capture
// held by the owner and tells a live owner the menu loop is over.
void MenuTracker::End(UINT chosen) {
  if (m_done) return;
  m_done = true;
  m_chosen = chosen;
  CloseFrom(0);
  if (m_bar) {
    m_barHot = -1;
    PaintBar(m_owner, -1);
  }
  if (m_owner && GetCapture() == m_owner) ReleaseCapture();
  if (m_owner && IsWindow(m_owner)) {
    SendMessageW(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageW(m_owner, WM_EXITMENULOOP, m_bar ? FALSE : TRUE, 0);
  }
}

// WM_INITMENUPOPUP goes out before the layout, so changes the owner makes to the items are
// measured and drawn.
void MenuTracker::Open(HMENU menu, POINT at, int index, bool selectFirst) {
  if (!IsMenu(menu)) return;
  const bool system = m_system && m_levels.empty();
  if (m_owner) SendMessageW(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(index, system));
  Level l;
  l.menu = menu;
  SIZE size{};
  l.rows = LayoutPopup(menu, m_owner, size);
  // Two extra pixels in each direction for the WS_BORDER frame.
  int w = size.cx + 2, h = size.cy + 2;  // and the border
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Clamps to the right screen edge: on a 1024-wide screen a 200-wide menu asked for at x 900
  // moves to x 824.
  if (at.x + w > sw) at.x = std::max(0, sw - w);
  // E.g. on a 768-high screen a 300-high menu asked for at y 600 opens at y 300.
  if (at.y + h > sh) at.y = std::max(0, at.y - h);  // no room below: above the point
  // The menu window is owned by the owner's top-level window; with no owner it is unowned.
  HWND top = m_owner ? GetAncestor(m_owner, GA_ROOT) : nullptr;
  l.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, L"", WS_POPUP | WS_BORDER, at.x, at.y, w, h,
                             top, nullptr, nullptr, nullptr);
  // If the window cannot be created the level is dropped and nothing is pushed.
  if (!l.window) return;
  m_levels.push_back(std::move(l));
  // SW_SHOWNA shows the menu without activating it, so focus stays with the owner.
  ShowWindow(m_levels.back().window, SW_SHOWNA);
  UpdateWindow(m_levels.back().window);
  if (selectFirst) MoveHot(1);
}

// Only an enabled row with a submenu opens one; deeper levels are closed first, so at most one
// submenu hangs off each level.
void MenuTracker::OpenSub(size_t level, int row, bool selectFirst) {
  if (level >= m_levels.size() || row < 0 || row >= static_cast<int>(m_levels[level].rows.size())) return;
  const MenuItemBox& r = m_levels[level].rows[static_cast<size_t>(row)];
  if (!r.item.popup || r.item.Disabled()) return;
  CloseFrom(level + 1);
  RECT wr;
  GetWindowRect(m_levels[level].window, &wr);
  // The submenu's top lines up with the row and overlaps the parent's right edge by 3 pixels.
  POINT at{wr.right - 3, wr.top + r.rect.top};
  SIZE size{};
  // A layout with no owner, so no WM_MEASUREITEM is sent, used only for the width that decides
  // which side the submenu opens on.
  LayoutPopup(r.item.popup, nullptr, size);
  // If it would cross the right screen edge it opens on the parent's left, again overlapping by 3
  // pixels.
  if (at.x + size.cx + 2 > GetSystemMetrics(SM_CXSCREEN)) at.x = std::max<int>(0, wr.left - size.cx - 2 + 3);
  Open(r.item.popup, at, row, selectFirst);
}

// Closes levels deepest first, destroying each window and sending WM_UNINITMENUPOPUP to a live
// owner; CloseFrom(0) closes them all.
void MenuTracker::CloseFrom(size_t level) {
  while (m_levels.size() > level) {
    Level l = std::move(m_levels.back());
    m_levels.pop_back();
    if (IsWindow(l.window)) DestroyWindow(l.window);
    if (m_owner && IsWindow(m_owner)) SendMessageW(m_owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(l.menu), 0);
  }
}

// Repaints at once and, for a real row, sends WM_MENUSELECT with the row's state bits; a submenu
// row is named by its position, a command row by its id.
void MenuTracker::SetHot(size_t level, int row, bool byMouse) {
  Level& l = m_levels[level];
  if (l.hot == row) return;
  l.hot = row;
  InvalidateRect(l.window, nullptr, TRUE);
  UpdateWindow(l.window);
  if (row < 0) return;
  const MenuItemView& it = l.rows[static_cast<size_t>(row)].item;
  UINT flags = MF_HILITE | (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_OWNERDRAW)) |
               (it.popup ? MF_POPUP : 0u) | (byMouse ? MF_MOUSESELECT : 0u);
  SelectNotice(l.menu, it.popup ? static_cast<UINT>(row) : it.id, flags);
}

// Steps the deepest level's highlight by step with wrap-around, skipping separators; with nothing
// lit it starts at the first row going down or the last going up. E.g. 4 rows, hot 3, step 1
// lights row 0. If every row is a separator nothing changes.
void MenuTracker::MoveHot(int step) {
  if (m_levels.empty()) return;
  Level& l = m_levels.back();
  int n = static_cast<int>(l.rows.size());
  if (!n) return;
  int i = l.hot;
  for (int tries = 0; tries < n; ++tries) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (Selectable(l.rows[static_cast<size_t>(i)])) {
      SetHot(m_levels.size() - 1, i, false);
      return;
    }
  }
}

// A command row ends the menu with its id. A submenu row opens its submenu, or, when it is already
// open, a keyboard activation steps the deepest level's highlight. Separators and disabled rows do
// nothing.
void MenuTracker::Activate(size_t level, int row, bool byKeyboard) {
  if (level >= m_levels.size() || row < 0 || row >= static_cast<int>(m_levels[level].rows.size())) return;
  const MenuItemView& it = m_levels[level].rows[static_cast<size_t>(row)].item;
  if (it.Separator() || it.Disabled()) return;
  if (it.popup) {
    if (m_levels.size() <= level + 1 || m_levels[level + 1].menu != it.popup)
      OpenSub(level, row, byKeyboard);
    else if (byKeyboard)
      MoveHot(1);
    return;
  }
  End(it.id);
}

// Searches the deepest level first, since submenus overlap their parents; a point on a level but
// on no row, such as its border, gives row -1.
bool MenuTracker::Hit(POINT p, size_t& level, int& row) const {
  for (size_t i = m_levels.size(); i-- > 0;) {
    RECT wr;
    GetWindowRect(m_levels[i].window, &wr);
    if (!PtInRect(&wr, p)) continue;
    POINT c = p;
    ScreenToClient(m_levels[i].window, &c);
    level = i;
    row = -1;
    for (size_t k = 0; k < m_levels[i].rows.size(); ++k)
      if (PtInRect(&m_levels[i].rows[k].rect, c)) row = static_cast<int>(k);
    return true;
  }
  return false;
}

// Converts the screen point into window-rectangle coordinates, the ones LayoutBar uses.
int MenuTracker::BarItemAt(POINT p) const {
  if (!m_bar) return -1;
  RECT wr;
  GetWindowRect(m_owner, &wr);
  POINT w{p.x - wr.left, p.y - wr.top};
  std::vector<MenuItemBox> items = LayoutBar(m_owner);
  for (size_t i = 0; i < items.size(); ++i)
    if (PtInRect(&items[i].rect, w)) return static_cast<int>(i);
  return -1;
}

void MenuTracker::SetBarHot(int item) {
  int n = GetMenuItemCount(m_barMenu);
  if (n <= 0) return;
  // Wraps the index in both directions: with 5 items, -1 becomes 4 and 5 becomes 0.
  item = (item % n + n) % n;
  m_barHot = item;
  PaintBar(m_owner, item);
  std::vector<MenuItemView> items = MenuItems(m_barMenu);
  const MenuItemView& it = items[static_cast<size_t>(item)];
  UINT flags = MF_HILITE | (it.flags & (MF_GRAYED | MF_DISABLED)) | (it.popup ? MF_POPUP : 0u);
  SelectNotice(m_barMenu, it.popup ? static_cast<UINT>(item) : it.id, flags);
}

// Lights the bar item, then opens its submenu below it unless it has none or is disabled; the item
// stays lit either way.
void MenuTracker::OpenBarItem(int item, bool selectFirst) {
  CloseFrom(0);
  SetBarHot(item);
  if (m_barHot < 0) return;
  HMENU sub = GetSubMenu(m_barMenu, m_barHot);
  if (!sub || (GetMenuState(m_barMenu, static_cast<UINT>(m_barHot), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))) return;
  std::vector<MenuItemBox> items = LayoutBar(m_owner);
  RECT wr;
  GetWindowRect(m_owner, &wr);
  const RECT& r = items[static_cast<size_t>(m_barHot)].rect;
  // The left edge under the item and the top at the bar's bottom, both converted to screen
  // coordinates.
  Open(sub, POINT{wr.left + r.left, wr.top + r.bottom}, m_barHot, selectFirst);
}

void MenuTracker::OnMouse(const MSG& m) {
  POINT p = m.pt;
  size_t level = 0;
  int row = -1;
  bool onMenu = Hit(p, level, row);
  // The bar is tested only when the point is not over a menu window.
  int barItem = onMenu ? -1 : BarItemAt(p);
  switch (m.message) {
    case WM_MOUSEMOVE:
      if (onMenu && row >= 0) {
        if (level + 1 < m_levels.size() &&
            m_levels[level + 1].menu == m_levels[level].rows[static_cast<size_t>(row)].item.popup)
          return;  // over the row whose submenu is open
        CloseFrom(level + 1);
        SetHot(level, row, true);
        // Moving onto a row lights it and opens its submenu, if it has one, at once.
        OpenSub(level, row, false);
      } else if (barItem >= 0 && barItem != m_barHot && !m_levels.empty()) {
        OpenBarItem(barItem, false);  // the open menu follows the mouse along the bar
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      if (onMenu) {
        // A press on a submenu row opens it; a press on a command row waits for the button release
        // to choose it.
        if (row >= 0 && m_levels[level].rows[static_cast<size_t>(row)].item.popup) Activate(level, row, false);
        return;
      }
      if (m_system && m_owner && HitCaption(m_owner, p) == HTSYSMENU) {
        // a second press on the caption's icon: the menu goes, and a double click closes the window
        bool canClose = !(GetMenuState(m_levels.empty() ? nullptr : m_levels.front().menu, SC_CLOSE, MF_BYCOMMAND) &
                          (MF_GRAYED | MF_DISABLED));
        End(m.message == WM_LBUTTONDBLCLK && canClose ? SC_CLOSE : 0);
        return;
      }
      if (barItem >= 0) {
        if (barItem == m_barHot && !m_levels.empty())
          End(0);  // a click on the open item closes it
        else
          OpenBarItem(barItem, false);
        return;
      }
      End(0);  // a click anywhere else dismisses the menu and goes no further
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // In a pop-up the right button chooses only with TPM_RIGHTBUTTON; on the bar both buttons
      // do.
      if (m.message == WM_RBUTTONUP && !m_bar && !(m_flags & TPM_RIGHTBUTTON)) return;
      if (onMenu && row >= 0 && !m_levels[level].rows[static_cast<size_t>(row)].item.popup) Activate(level, row, false);
      return;
  }
}

void MenuTracker::OnKey(UINT vk) {
  bool barOnly = m_bar && m_levels.empty();  // the bar is lit, no menu open
  switch (vk) {
    case VK_DOWN:
    case VK_UP:
      // With only the bar lit, Up or Down opens the lit item's menu with its first row lit.
      if (barOnly)
        OpenBarItem(m_barHot, true);
      else
        MoveHot(vk == VK_DOWN ? 1 : -1);
      return;
    case VK_RIGHT: {
      if (!m_levels.empty()) {
        Level& l = m_levels.back();
        if (l.hot >= 0 && l.rows[static_cast<size_t>(l.hot)].item.popup) {
          OpenSub(m_levels.size() - 1, l.hot, true);
          return;
        }
      }
      // Otherwise Right moves along the bar, opening the next item's menu when a menu was open;
      // SetBarHot wraps the index.
      if (m_bar) barOnly ? SetBarHot(m_barHot + 1) : OpenBarItem(m_barHot + 1, true);
      return;
    }
    case VK_LEFT:
      // Left closes one submenu level, or at the first level moves to the previous bar item.
      if (m_levels.size() > 1)
        CloseFrom(m_levels.size() - 1);
      else if (m_bar)
        barOnly ? SetBarHot(m_barHot - 1) : OpenBarItem(m_barHot - 1, true);
      return;
    case VK_RETURN:
      // On a lit bar item Enter opens its menu, or chooses it at once when it is an enabled
      // command.
      if (barOnly) {
        HMENU sub = GetSubMenu(m_barMenu, m_barHot);
        if (sub)
          OpenBarItem(m_barHot, true);
        else if (!(GetMenuState(m_barMenu, static_cast<UINT>(m_barHot), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)))
          End(GetMenuItemID(m_barMenu, m_barHot));
        return;
      }
      if (!m_levels.empty()) Activate(m_levels.size() - 1, m_levels.back().hot, true);
      return;
    case VK_ESCAPE:
      if (m_levels.size() > 1 || (m_bar && m_levels.size() == 1))
        CloseFrom(m_levels.size() - 1);  // back one level; on the bar, its item stays lit
      else
        End(0);
      return;
    case VK_MENU:
    case VK_F10:
      // Alt or F10 close the whole menu at once.
      ForgetAltPressed();
      End(0);
      return;
  }
}

void MenuTracker::OnChar(wchar_t ch) {
  if (ch < L' ') return;  // Enter, Escape and the like acted as keys
  // Only a to z are folded to upper case before comparison with Mnemonic's result.
  wchar_t up = (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - 32) : ch;
  if (m_levels.empty()) {
    if (!m_bar) return;
    std::vector<MenuItemView> items = MenuItems(m_barMenu);
    for (size_t i = 0; i < items.size(); ++i)
      if (Mnemonic(items[i].text) == up) {
        OpenBarItem(static_cast<int>(i), true);
        // A bar command whose mnemonic is typed ends the run with its id unless it is disabled; it
        // has been lit by OpenBarItem first.
        if (!GetSubMenu(m_barMenu, static_cast<int>(i)) && !items[i].Disabled()) End(items[i].id);
        return;
      }
    MessageBeep(0);
    return;
  }
  size_t d = m_levels.size() - 1;
  std::vector<int> matches;
  for (size_t k = 0; k < m_levels[d].rows.size(); ++k)
    if (!m_levels[d].rows[k].item.Separator() && Mnemonic(m_levels[d].rows[k].item.text) == up)
      matches.push_back(static_cast<int>(k));
  if (matches.empty()) {
    MessageBeep(0);
    return;
  }
  if (matches.size() == 1) {
    SetHot(d, matches[0], false);
    Activate(d, matches[0], true);
    return;
  }
  // several items share the mnemonic: each press lights the next
  auto next = std::upper_bound(matches.begin(), matches.end(), m_levels[d].hot);
  SetHot(d, next == matches.end() ? matches[0] : *next, false);
}

UINT TrackMenu(HMENU menu, UINT flags, POINT at, HWND owner) {
  // The tracker lives only for this call, so it is the thread's current tracker for the whole
  // pop-up run.
  MenuTracker t(owner, flags);
  return t.RunPopup(menu, at);
}

void PaintMenuBar(HWND frame) {
  MenuTracker* t = MenuTracker::Current();
  // Uses the current tracker's lit item, so a repaint during tracking keeps the highlight.
  PaintBar(frame, t ? t->BarHot(frame) : -1);
}

namespace {
void PostBarCommand(HWND frame, UINT id) {
  // Posted rather than sent, so the command is handled after the menu loop has unwound; id 0,
  // nothing chosen, posts nothing.
  if (id && IsWindow(frame)) PostMessageW(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
}  // namespace

void TrackMenuBarByMouse(HWND frame, POINT screen) {
  // Does nothing while a menu is already tracked on this thread, or when the point misses every
  // bar item.
  if (MenuTracker::Current()) return;
  RECT wr;
  GetWindowRect(frame, &wr);
  std::vector<MenuItemBox> items = LayoutBar(frame);
  for (size_t i = 0; i < items.size(); ++i) {
    RECT r = items[i].rect;
    // Bar rectangles are in window coordinates; offsetting by the window's origin makes them
    // screen coordinates.
    OffsetRect(&r, wr.left, wr.top);
    if (!PtInRect(&r, screen)) continue;
    MenuTracker t(frame);
    PostBarCommand(frame, t.RunBar(static_cast<int>(i), true, false));
    return;
  }
}

void TrackMenuBarByKey(HWND frame, wchar_t key) {
  if (MenuTracker::Current() || !IsMenu(GetMenu(frame))) return;
  // A key of 0 lights the first bar item without opening it, for keyboard navigation.
  if (!key) {
    MenuTracker t(frame);
    PostBarCommand(frame, t.RunBar(0, false, true));
    return;
  }
  wchar_t up = (key >= L'a' && key <= L'z') ? static_cast<wchar_t>(key - 32) : key;
  std::vector<MenuItemView> items = MenuItems(GetMenu(frame));
  for (size_t i = 0; i < items.size(); ++i) {
    if (Mnemonic(items[i].text) != up) continue;
    MenuTracker t(frame);
    if (!items[i].popup) {
      // a command on the bar itself is chosen at once
      if (!items[i].Disabled()) PostBarCommand(frame, items[i].id);
      return;
    }
    PostBarCommand(frame, t.RunBar(static_cast<int>(i), true, true));
    return;
  }
  // No bar item has that mnemonic.
  MessageBeep(0);
}

}  // namespace ktn::ui::detail

namespace ktn::ui {
// Replaces the process-wide driver; an empty function turns it off.
void SetMenuDriver(std::function<bool(HWND)> driver) { detail::g_driver = std::move(driver); }
}  // namespace ktn::ui
