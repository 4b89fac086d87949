/*
 * Measures and paints menus by hand with the stock GUI font. A pop-up's rows stack vertically in
 * one column, wide enough for the widest label plus accelerator text, with a fixed gutter on each
 * side for the check mark and the submenu arrow. Owner-drawn rows take their size from
 * WM_MEASUREITEM and are painted through WM_DRAWITEM. The menu bar is laid out left to right
 * inside the frame's non-client insets and painted in the window DC. Layout and paint split each
 * item's text the same way, so underlines and hit rectangles agree with what is drawn.
 */
#include "menus/MenuLayout.h"

#include "windows/WindowTable.h"

#include <algorithm>

namespace ktn::ui::detail {

namespace {

constexpr int kGutter = 22;     // the check mark's column and the submenu arrow's
constexpr int kAccelGap = 24;   // between an item's text and its accelerator text
constexpr int kSeparator = 7;   // the height of a separator row
constexpr int kBarPadding = 8;  // on each side of a menu bar item's text

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// An item's text split into what is shown before the tab (without its &s), the
// place of the mnemonic character in it (-1: none) and the accelerator text.
struct Label {
  std::wstring shown;
  int underline = -1;
  std::wstring accel;
};

// Example: "Save &As\tCtrl+S" gives shown "Save As", underline 5 and accel "Ctrl+S". A doubled &&
// yields one literal & and no underline; a trailing lone & is kept as text. Only the first
// mnemonic is recorded.
Label Split(const std::wstring& text) {
  Label l;
  size_t tab = text.find(L'\t');
  std::wstring head = text.substr(0, tab);
  if (tab != std::wstring::npos) l.accel = text.substr(tab + 1);
  for (size_t i = 0; i < head.size(); ++i) {
    if (head[i] == L'&' && i + 1 < head.size()) {
      ++i;
      if (head[i] != L'&' && l.underline < 0) l.underline = static_cast<int>(l.shown.size());
    }
    l.shown += head[i];
  }
  return l;
}

// Measures with whatever font is selected into dc; an empty string is 0 without a GDI call.
int TextWidth(HDC dc, const std::wstring& s) {
  if (s.empty()) return 0;
  SIZE sz{};
  GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

// Draws a label's text left in r, vertically centred, with its mnemonic underlined.
void DrawLabel(HDC dc, const Label& l, RECT r, COLORREF colour) {
  SetTextColor(dc, colour);
  DrawTextW(dc, l.shown.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (l.underline < 0) return;
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  // The underline's x is the width of the text before the mnemonic; its width is that of the
  // mnemonic character alone.
  int x = r.left + TextWidth(dc, l.shown.substr(0, static_cast<size_t>(l.underline)));
  int w = TextWidth(dc, l.shown.substr(static_cast<size_t>(l.underline), 1));
  // Vertically centred text puts the baseline at top + (height - tmHeight)/2 + tmAscent, and the
  // line goes one pixel below it. E.g. a row from 0 to 24 with tmHeight 16 and ascent 13 gives y =
  // 4 + 13 + 1 = 18.
  int y = r.top + (r.bottom - r.top - tm.tmHeight) / 2 + tm.tmAscent + 1;
  RECT line{x, y, x + w, y + 1};
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &line, b);
  DeleteObject(b);
}

void DrawCheck(HDC dc, RECT cell, COLORREF colour) {
  int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 2, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // A two-segment tick about 8 pixels wide, centred in the gutter cell.
  POINT pts[] = {{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}};
  Polyline(dc, pts, 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawArrow(HDC dc, RECT cell, COLORREF colour) {
  int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
  HBRUSH b = CreateSolidBrush(colour);
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldB = SelectObject(dc, b), oldP = SelectObject(dc, pen);
  // A right-pointing triangle 4 pixels wide and 8 high, centred in the cell.
  POINT pts[] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
  Polygon(dc, pts, 3);
  SelectObject(dc, oldB);
  SelectObject(dc, oldP);
  DeleteObject(b);
  DeleteObject(pen);
}

}  // namespace

std::vector<MenuItemBox> LayoutPopup(HMENU menu, HWND owner, SIZE& size) {
  std::vector<MenuItemBox> rows;
  // A memory DC compatible with the screen, used only to measure text.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  // Each text row is the font height plus 6 pixels; owner-drawn rows are offered this as their
  // default height.
  int textRow = tm.tmHeight + 6;
  int labelW = 0, accelW = 0, ownerW = 0, y = 0;
  for (const MenuItemView& it : MenuItems(menu)) {
    int h = textRow;
    if (it.Separator()) {
      h = kSeparator;
    } else if (it.OwnerDrawn()) {
      MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, static_cast<UINT>(textRow), it.data};
      // Without an owner an owner-drawn row keeps the default height and a width of 0.
      if (owner) SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
      h = static_cast<int>(mis.itemHeight);
      ownerW = std::max(ownerW, static_cast<int>(mis.itemWidth));
    } else {
      Label l = Split(it.text);
      labelW = std::max(labelW, TextWidth(dc, l.shown));
      accelW = std::max(accelW, TextWidth(dc, l.accel));
    }
    // Right edges are filled in once the widest row is known.
    rows.push_back(MenuItemBox{it, RECT{0, y, 0, y + h}});
    y += h;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  // Width is gutter + widest label + (gap + widest accelerator, when any item has one) + gutter,
  // but at least gutter + widest owner-drawn width, and never under 80. E.g. labels up to 60 and
  // accelerators up to 40: 22 + 60 + 24 + 40 + 22 = 168.
  int width = std::max(kGutter + labelW + (accelW ? kAccelGap + accelW : 0) + kGutter, kGutter + ownerW);
  width = std::max(width, 80);
  for (MenuItemBox& r : rows) r.rect.right = width;
  // An empty menu reports a height of 1 instead of 0.
  size = SIZE{width, std::max(y, 1)};
  return rows;
}

void PaintPopup(HDC dc, HMENU menu, const std::vector<MenuItemBox>& rows, int hot, HWND owner, const RECT& client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < rows.size(); ++i) {
    const MenuItemView& it = rows[i].item;
    RECT r = rows[i].rect;
    // A separator is never highlighted, even when hot points at it.
    bool lit = static_cast<int>(i) == hot && !it.Separator();
    if (it.Separator()) {
      // A 2-pixel band across the row's middle, inset 2 pixels on each side, drawn as an etched
      // top edge.
      RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    if (it.OwnerDrawn()) {
      UINT state = (lit ? ODS_SELECTED : 0u) | (it.Disabled() ? ODS_GRAYED | ODS_DISABLED : 0u) |
                   ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0u);
      // The menu handle goes in the window field and the row rectangle is in the pop-up's client
      // coordinates.
      DRAWITEMSTRUCT dis{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu), dc, r, it.data};
      if (owner) SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (lit) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    // A disabled item stays grey even when lit.
    COLORREF colour = it.Disabled() ? GetSysColor(COLOR_GRAYTEXT)
                      : lit         ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                    : GetSysColor(COLOR_MENUTEXT);
    Label l = Split(it.text);
    // Label and accelerator share the space between the gutters: the label left-aligned, the
    // accelerator right-aligned against the right gutter.
    RECT text{r.left + kGutter, r.top, r.right - kGutter, r.bottom};
    DrawLabel(dc, l, text, colour);
    if (!l.accel.empty()) {
      SetTextColor(dc, colour);
      DrawTextW(dc, l.accel.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    if (it.flags & MF_CHECKED) DrawCheck(dc, RECT{r.left, r.top, r.left + kGutter, r.bottom}, colour);
    if (it.popup) DrawArrow(dc, RECT{r.right - kGutter, r.top, r.right, r.bottom}, colour);
  }
  SelectObject(dc, old);
}

// Zero for a window unknown to the window table or a child window, which cannot have a menu bar;
// otherwise the system menu-bar height when the window's menu handle is a menu.
int MenuBarHeight(HWND frame) {
  {
    // The table lock is held only for the lookup, and released before GetMenu is called.
    std::lock_guard g(TreeLock());
    Window* w = Find(frame);
    if (!w || (w->style & WS_CHILD)) return 0;
  }
  return IsMenu(GetMenu(frame)) ? GetSystemMetrics(SM_CYMENU) : 0;
}

std::vector<MenuItemBox> LayoutBar(HWND frame) {
  std::vector<MenuItemBox> items;
  int h = MenuBarHeight(frame);
  if (!h) return items;
  DWORD style = static_cast<DWORD>(GetWindowLongW(frame, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLongW(frame, GWL_EXSTYLE));
  // Items start at the frame's left and top insets, the same origin PaintBar uses, so hit tests
  // against these rectangles match what is painted.
  RECT in = FrameInsets(style, ex);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int x = in.left;
  for (const MenuItemView& it : MenuItems(GetMenu(frame))) {
    // Each item is its shown text's width plus the padding on both sides; accelerator text is
    // ignored on the bar.
    int w = 2 * kBarPadding + TextWidth(dc, Split(it.text).shown);
    items.push_back(MenuItemBox{it, RECT{x, in.top, x + w, in.top + h}});
    x += w;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return items;
}

void PaintBar(HWND frame, int hot) {
  int h = MenuBarHeight(frame);
  if (!h) return;
  std::vector<MenuItemBox> items = LayoutBar(frame);
  DWORD style = static_cast<DWORD>(GetWindowLongW(frame, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLongW(frame, GWL_EXSTYLE));
  RECT in = FrameInsets(style, ex);
  RECT wr;
  GetWindowRect(frame, &wr);
  HDC dc = GetWindowDC(frame);
  // The bar's background spans the whole width between the side insets, past the last item.
  RECT bar{in.left, in.top, wr.right - wr.left - in.right, in.top + h};
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemBox& b = items[i];
    bool lit = static_cast<int>(i) == hot;
    if (lit) FillRect(dc, &b.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    COLORREF colour = b.item.Disabled() ? GetSysColor(COLOR_GRAYTEXT)
                      : lit             ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                        : GetSysColor(COLOR_MENUTEXT);
    // The text starts after the left padding and may run to the item's right edge.
    RECT text{b.rect.left + kBarPadding, b.rect.top, b.rect.right, b.rect.bottom};
    DrawLabel(dc, Split(b.item.text), text, colour);
  }
  SelectObject(dc, old);
  ReleaseDC(frame, dc);
}

}  // namespace ktn::ui::detail
