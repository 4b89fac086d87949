// The tray area: a window at the right end of the taskbar drawing the icons
// of the notification area and passing the mouse on to their windows as the
// shell does, the tip of the icon the mouse rests on, and the balloon.
#include "tray/TrayArea.h"

#include <ui/WinGdi.h>

#include <algorithm>
#include <mutex>

using namespace ktn::ui;

namespace {

constexpr int kSlot = 24;  // each icon's width in the area
constexpr int kPad = 4;
constexpr int kIcon = 16;
// The taskbar is taken as the bottom 40 units of a 1920×1080 screen. The area sits on it, and the
// tip and balloon sit just above it.
constexpr int kTaskbarTop = 1080 - 40;
constexpr int kScreenRight = 1920;
// The tip timer runs on the area window, and the balloon timer on the balloon window.
constexpr UINT_PTR kTipTimer = 1;
constexpr UINT kTipDelay = 500;
constexpr UINT_PTR kBalloonTimer = 2;
// The balloon's display time is clamped into 10 to 30 seconds.
constexpr UINT kBalloonMinTime = 10000, kBalloonMaxTime = 30000;
constexpr int kBalloonTextWidth = 280;

// State shared by the three windows, guarded by g_lock.
struct State {
  HWND area = nullptr, tip = nullptr, balloon = nullptr;
  int hovered = -1;  // the icon the mouse rests on
  std::wstring tipText;
  HWND balloonOwner = nullptr;
  UINT balloonId = 0;
  std::wstring balloonTitle, balloonText;
  DWORD balloonFlags = 0;
};
// Recursive, so a function holding it may call one that takes it again.
std::recursive_mutex g_lock;
State& S() {
  // Never freed.
  static auto* s = new State;
  return *s;
}

HFONT UiFont(bool bold) {
  // A negative height asks for a 12-unit character height rather than cell height; callers delete
  // the font.
  return CreateFontW(-12, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
}

// The icon at a point of the area's client, -1 for none.
int IconAt(const std::vector<TrayIcon>& icons, POINT p) {
  // For x = 30, (30-4)/24 = 1, the second icon; points past the last slot give -1.
  if (p.y < 0 || p.y >= 40 || p.x < kPad) return -1;
  int i = (p.x - kPad) / kSlot;
  return i < static_cast<int>(icons.size()) ? i : -1;
}

RECT IconRect(int i) {
  // The icon is centred in its slot and in the 40-unit bar: slot 1 gives (32,12) to (48,28).
  int x = kPad + i * kSlot + (kSlot - kIcon) / 2, y = (40 - kIcon) / 2;
  return RECT{x, y, x + kIcon, y + kIcon};
}

void Notify(const TrayIcon& icon, LPARAM what) {
  // Posted, not sent; wParam is the icon id and lParam the event.
  if (icon.callbackMessage && IsWindow(icon.hwnd)) PostMessageW(icon.hwnd, icon.callbackMessage, icon.id, what);
}

void HideTip() {
  HWND tip;
  {
    std::lock_guard g(g_lock);
    tip = S().tip;
    // Cleared so that a later paint draws no text.
    S().tipText.clear();
  }
  if (tip && IsWindowVisible(tip)) ShowWindow(tip, SW_HIDE);
}

// Takes the balloon down; `why` is the NIN_ code its icon hears (0: none).
void HideBalloon(UINT why) {
  HWND balloon, owner;
  UINT id;
  {
    std::lock_guard g(g_lock);
    balloon = S().balloon;
    owner = S().balloonOwner;
    id = S().balloonId;
    // The owner is forgotten even when the balloon is already hidden, so HideTrayBalloonOf no
    // longer matches it.
    S().balloonOwner = nullptr;
  }
  // The state is read under the lock, and the windows are touched outside it.
  if (!balloon || !IsWindowVisible(balloon)) return;
  KillTimer(balloon, kBalloonTimer);
  ShowWindow(balloon, SW_HIDE);
  if (!why) return;
  // Only icons set to NOTIFYICON_VERSION or later hear balloon events.
  for (const TrayIcon& i : TrayIcons())
    if (i.hwnd == owner && i.id == id && i.version >= NOTIFYICON_VERSION) Notify(i, why);
}

// Shows a pop-up without taking the activation from anyone.
void ShowAt(HWND popup, int x, int y, int w, int h) {
  // Also invalidated, because new contents may be shown at an unchanged size.
  SetWindowPos(popup, HWND_TOP, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(popup, nullptr, TRUE);
}

SIZE TextSize(const std::wstring& text, bool bold, int wrapWidth) {
  HDC dc = GetDC(nullptr);
  HFONT font = UiFont(bold);
  HGDIOBJ old = SelectObject(dc, font);
  // A wrapWidth of 0 measures one line within a very wide box; otherwise the text wraps at
  // wrapWidth and the height grows.
  RECT r{0, 0, wrapWidth ? wrapWidth : 10000, 0};
  // DT_CALCRECT only measures: r's right and bottom are set and nothing is drawn.
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | (wrapWidth ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void ShowTip(int index) {
  std::vector<TrayIcon> icons = TrayIcons();
  // An icon without tip text shows no tip.
  if (index < 0 || index >= static_cast<int>(icons.size()) || icons[index].tip.empty()) return;
  HWND tip;
  {
    std::lock_guard g(g_lock);
    tip = S().tip;
    // PaintTip reads the text from here.
    S().tipText = icons[index].tip;
  }
  SIZE sz = TextSize(icons[index].tip, false, 0);
  // The margins are 4 units left and right and 3 above and below, matching PaintTip's text
  // rectangle.
  int w = sz.cx + 8, h = sz.cy + 6;
  POINT at;
  GetCursorPos(&at);
  // The tip starts at the cursor but is kept 2 units from the screen's right edge.
  int x = std::min(at.x, kScreenRight - w - 2);
  ShowAt(tip, x, kTaskbarTop - h - 2, w, h);
}

// The colour of a balloon's sign by its kind.
COLORREF SignColour(DWORD flags) {
  // Only the low two bits choose the kind; 0 and the remaining value draw no sign.
  switch (flags & 3) {
    case NIIF_INFO:
      return RGB(0, 102, 204);
    case NIIF_WARNING:
      return RGB(230, 170, 0);
    case NIIF_ERROR:
      return RGB(200, 30, 30);
  }
  return CLR_INVALID;
}

constexpr int kSign = 16;

// Icons without an image leave their slot empty.
void PaintArea(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
  std::vector<TrayIcon> icons = TrayIcons();
  for (size_t i = 0; i < icons.size(); ++i) {
    if (!icons[i].icon) continue;
    RECT ir = IconRect(static_cast<int>(i));
    DrawIconEx(dc, ir.left, ir.top, icons[i].icon, kIcon, kIcon, 0, nullptr, DI_NORMAL);
  }
}

void PaintTip(HWND hwnd, HDC dc) {
  std::wstring text;
  {
    std::lock_guard g(g_lock);
    text = S().tipText;
  }
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  HFONT font = UiFont(false);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  RECT t{4, 3, r.right - 4, r.bottom - 3};
  DrawTextW(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

void PaintBalloon(HWND hwnd, HDC dc) {
  std::wstring title, text;
  DWORD flags;
  {
    std::lock_guard g(g_lock);
    title = S().balloonTitle;
    text = S().balloonText;
    flags = S().balloonFlags;
  }
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  // The layout mirrors the size worked out in ShowTrayBalloon: 8-unit margins, then the sign and a
  // 6-unit gap, then title and text.
  int x = 8, y = 8;
  COLORREF sign = SignColour(flags);
  if (sign != CLR_INVALID) {
    HBRUSH b = CreateSolidBrush(sign);
    HPEN p = CreatePen(PS_SOLID, 1, sign);
    HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
    Ellipse(dc, x, y, x + kSign, y + kSign);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(b);
    DeleteObject(p);
    x += kSign + 6;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  if (!title.empty()) {
    HFONT bold = UiFont(true);
    HGDIOBJ old = SelectObject(dc, bold);
    RECT t{x, y, r.right - 8, r.bottom};
    DrawTextW(dc, title.c_str(), -1, &t, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(bold);
    // The text starts below the title, with 4 units between them.
    y += TextSize(title, true, 0).cy + 4;
  }
  HFONT font = UiFont(false);
  HGDIOBJ old = SelectObject(dc, font);
  RECT t{x, y, r.right - 8, r.bottom - 4};
  DrawTextW(dc, text.c_str(), -1, &t, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

// What the area, the tip and the balloon answer alike: each paints itself
// whole with `paint`, and a click leaves the activation with the program's
// windows. False for any other message.
bool AnswerAsPopup(HWND hwnd, UINT msg, void (*paint)(HWND, HDC), LRESULT& result) {
  // WM_ERASEBKGND reports the work as done because each paint function fills the whole client
  // itself.
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      result = 0;
      return true;
    }
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_MOUSEACTIVATE:
      result = 3;  // MA_NOACTIVATE
      return true;
  }
  return false;
}

LRESULT CALLBACK AreaProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LRESULT r; AnswerAsPopup(hwnd, msg, PaintArea, r)) return r;
  switch (msg) {
    // Every move goes to the window of the icon under the mouse, but the tip restarts only when
    // the hovered icon changes.
    case WM_MOUSEMOVE: {
      std::vector<TrayIcon> icons = TrayIcons();
      int i = IconAt(icons, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      bool changed;
      {
        std::lock_guard g(g_lock);
        changed = S().hovered != i;
        S().hovered = i;
      }
      if (changed) {
        HideTip();
        KillTimer(hwnd, kTipTimer);
        // The tip appears once the mouse has rested kTipDelay ms on one icon.
        if (i >= 0) SetTimer(hwnd, kTipTimer, kTipDelay, nullptr);
        // Leave tracking is re-armed on each change, so WM_MOUSELEAVE arrives once the mouse
        // leaves the area.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&tme);
      }
      if (i >= 0) Notify(icons[i], WM_MOUSEMOVE);
      return 0;
    }
    case WM_MOUSELEAVE: {
      {
        std::lock_guard g(g_lock);
        S().hovered = -1;
      }
      KillTimer(hwnd, kTipTimer);
      HideTip();
      return 0;
    }
    case WM_TIMER:
      if (wParam == kTipTimer) {
        // Killed at once, so it fires a single time per rest.
        KillTimer(hwnd, kTipTimer);
        int i;
        {
          std::lock_guard g(g_lock);
          i = S().hovered;
        }
        ShowTip(i);
      }
      return 0;
    // A button hides the tip and goes to the icon under the cursor, with the button message itself
    // as lParam. Middle double clicks are not passed on.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      HideTip();
      KillTimer(hwnd, kTipTimer);
      std::vector<TrayIcon> icons = TrayIcons();
      int i = IconAt(icons, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (i >= 0) Notify(icons[i], msg);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LRESULT r; AnswerAsPopup(hwnd, msg, PaintTip, r)) return r;
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK BalloonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LRESULT r; AnswerAsPopup(hwnd, msg, PaintBalloon, r)) return r;
  switch (msg) {
    case WM_LBUTTONUP:
      // Any left click on the balloon dismisses it as a user click.
      HideBalloon(NIN_BALLOONUSERCLICK);
      return 0;
    case WM_TIMER:
      if (wParam == kBalloonTimer) HideBalloon(NIN_BALLOONTIMEOUT);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Makes a hidden 1×1 top-most tool window that never takes activation; its position and size are
// set when it is shown.
HWND MakePopup(const wchar_t* cls, WNDPROC proc, UINT classStyle) {
  WNDCLASSW wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);  // once; later calls find it registered
  return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, cls, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                         nullptr, nullptr, nullptr);
}

// The area and its pop-ups, made on first use (again if they were destroyed).
HWND EnsureArea() {
  // Creation happens while the lock is held, so two threads cannot both make a window.
  std::lock_guard g(g_lock);
  State& s = S();
  if (!IsWindow(s.area)) s.area = MakePopup(L"KtnTrayArea", AreaProc, CS_DBLCLKS);
  if (!IsWindow(s.tip)) s.tip = MakePopup(L"KtnTrayTip", TipProc, 0);
  if (!IsWindow(s.balloon)) s.balloon = MakePopup(L"KtnTrayBalloon", BalloonProc, 0);
  return s.area;
}

}  // namespace

namespace ktn::ui::detail {

// Sizes the area to its icon count at the right end of the taskbar.
void TrayIconsChanged() {
  size_t n = TrayIcons().size();
  HWND area = EnsureArea();
  if (n == 0) {
    // nothing to show: the area takes no room and no clicks
    ShowWindow(area, SW_HIDE);
    return;
  }
  // With 3 icons the area is 2·4 + 3·24 = 80 wide, placed at x 1840, y 1040.
  int w = 2 * kPad + static_cast<int>(n) * kSlot;
  SetWindowPos(area, HWND_TOP, kScreenRight - w, kTaskbarTop, w, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(area, nullptr, TRUE);
}

// Only one balloon shows at a time, so a previous one is taken down first, with NIN_BALLOONHIDE
// sent to its icon.
void ShowTrayBalloon(HWND owner, UINT id, const std::wstring& title, const std::wstring& text, DWORD flags,
                     UINT timeoutMs) {
  HideBalloon(NIN_BALLOONHIDE);
  // Makes sure the balloon window exists before its handle is read.
  EnsureArea();
  HWND balloon;
  {
    std::lock_guard g(g_lock);
    State& s = S();
    s.balloonOwner = owner;
    s.balloonId = id;
    s.balloonTitle = title;
    s.balloonText = text;
    s.balloonFlags = flags;
    balloon = s.balloon;
  }
  SIZE titleSize = title.empty() ? SIZE{0, 0} : TextSize(title, true, 0);
  SIZE textSize = TextSize(text, false, kBalloonTextWidth);
  int signWidth = SignColour(flags) != CLR_INVALID ? kSign + 6 : 0;
  // With no sign, a 100-wide title and text wrapped to 280, the width is 16 + max(100, 280) = 296.
  int w = 16 + signWidth + std::max<int>(std::min<int>(titleSize.cx, kBalloonTextWidth), textSize.cx);
  int h = 16 + (title.empty() ? 0 : titleSize.cy + 4) + textSize.cy + 4;
  POINT at = TrayIconPoint(owner, id);
  // The balloon is placed 24 units left of the icon's centre, not past the left edge and 4 units
  // from the right. An unknown icon, at (-1,-1), lands at 0.
  int x = std::min<int>(std::max<int>(at.x - 24, 0), kScreenRight - w - 4);
  ShowAt(balloon, x, kTaskbarTop - h - 4, w, h);
  // A timeout of 5000 ms becomes 10000.
  SetTimer(balloon, kBalloonTimer, std::clamp(timeoutMs, kBalloonMinTime, kBalloonMaxTime), nullptr);
  for (const TrayIcon& i : TrayIcons())
    if (i.hwnd == owner && i.id == id && i.version >= NOTIFYICON_VERSION) Notify(i, NIN_BALLOONSHOW);
}

void HideTrayBalloonOf(HWND owner, UINT id) {
  bool mine;
  {
    std::lock_guard g(g_lock);
    // Only the balloon of this very icon is taken down.
    mine = S().balloonOwner == owner && S().balloonId == id;
  }
  if (mine) HideBalloon(NIN_BALLOONHIDE);
}

}  // namespace ktn::ui::detail

namespace ktn::ui {

HWND TrayAreaWindow() {
  std::lock_guard g(g_lock);
  return IsWindow(S().area) ? S().area : nullptr;
}

// Gives the centre of an icon in screen coordinates, or (-1,-1) when there is no area or no such
// icon.
POINT TrayIconPoint(HWND hwnd, UINT id) {
  HWND area = TrayAreaWindow();
  std::vector<TrayIcon> icons = TrayIcons();
  for (size_t i = 0; i < icons.size() && area; ++i) {
    if (icons[i].hwnd != hwnd || icons[i].id != id) continue;
    RECT r = IconRect(static_cast<int>(i));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(area, &p);
    return p;
  }
  return POINT{-1, -1};
}

HWND TrayTipWindow() {
  std::lock_guard g(g_lock);
  // Null while the tip is hidden.
  return IsWindow(S().tip) && IsWindowVisible(S().tip) ? S().tip : nullptr;
}

HWND TrayBalloonWindow() {
  std::lock_guard g(g_lock);
  // Null while the balloon is hidden.
  return IsWindow(S().balloon) && IsWindowVisible(S().balloon) ? S().balloon : nullptr;
}

}  // namespace ktn::ui
