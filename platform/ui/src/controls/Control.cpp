/*
 * Binds each control window to one object kept in the window's first extra slot, and routes its
 * messages to the object's virtual WindowProc and Paint. Proc, instantiated per class, attaches a
 * new object on WM_NCCREATE. Dispatch handles painting, erasing and teardown itself. The helpers
 * give subclasses the style, font, text and parent notifications they share.
 */
#include "controls/Control.h"

namespace ktn::ui::detail {

void Control::Attach(HWND hwnd, Control* control) {
  control->m_hwnd = hwnd;
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(control));
}

LRESULT Control::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, 0));
  // Messages before WM_NCCREATE, or after teardown, find no object and get default processing.
  if (!c) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      // The object is deleted on the last message and the slot cleared, so nothing later can reach
      // it.
      delete c;
      SetWindowLongPtrW(hwnd, 0, 0);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole client area
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      // Paint is always given the whole client rect, not just the update region.
      c->Paint(dc, r);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return c->WindowProc(msg, wParam, lParam);
}

LRESULT Control::Default(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

DWORD Control::Style() const { return static_cast<DWORD>(GetWindowLongW(m_hwnd, GWL_STYLE)); }

void Control::Invalidate() const { InvalidateRect(m_hwnd, nullptr, TRUE); }

void Control::NotifyParent(UINT code) const {
  HWND parent = GetParent(m_hwnd);
  if (parent)
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hwnd), code), reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT Control::SendNotify(NMHDR& hdr, UINT code) const {
  // hwndFrom and idFrom are filled in for the caller, whose structure may go on after hdr.
  hdr = NMHDR{m_hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd)), code};
  HWND parent = GetParent(m_hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

LRESULT Control::SendNotify(UINT code) const {
  NMHDR hdr{};
  return SendNotify(hdr, code);
}

HBRUSH Control::ParentColor(HDC dc, UINT msg) const {
  HWND parent = GetParent(m_hwnd);
  HBRUSH b = nullptr;
  if (parent)
    b = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hwnd)));
  // A null brush from the parent falls back to the default answer.
  if (!b)
    b = reinterpret_cast<HBRUSH>(
        DefWindowProcW(m_hwnd, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hwnd)));
  return b;
}

HGDIOBJ Control::UseFont(HDC dc) const {
  HFONT f = reinterpret_cast<HFONT>(SendMessageW(m_hwnd, WM_GETFONT, 0, 0));
  // Without a set font, the stock GUI font is used.
  if (!f) f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return SelectObject(dc, f);
}

int Control::FontHeight() const {
  HDC dc = GetDC(m_hwnd);
  UseFont(dc);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  ReleaseDC(m_hwnd, dc);
  return tm.tmHeight;
}

std::wstring Control::Text() const {
  int n = GetWindowTextLengthW(m_hwnd);
  // One extra character holds the terminator GetWindowTextW writes; the resize cuts it off again.
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(m_hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

}  // namespace ktn::ui::detail
