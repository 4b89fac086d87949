/*
 * Keeps a list of tools, each a whole window or a rectangle inside one and identified by window
 * and id, and shows the text of the tool under the mouse. Mouse moves relayed through
 * TTM_RELAYEVENT pick a tool with ToolAt; a change of tool hides any tip and starts a one-shot
 * timer, and WM_TIMER then calls ShowTip, which sizes the window around the text and places it
 * below the cursor. m_current names the tool for both the timer and Paint. Clicks, the mouse
 * leaving, deactivation and deleting a tool all hide the tip.
 */
#include "controls/ToolTipControl.h"

#include <algorithm>
#include <cwchar>

namespace ktn::ui::detail {

namespace {
constexpr UINT_PTR kShowTimer = 1;
}  // namespace

std::vector<ToolTipControl::Tool>::iterator ToolTipControl::Find(const TTTOOLINFOW& ti) {
  return std::find_if(m_tools.begin(), m_tools.end(),
                      [&](const Tool& x) { return x.hwnd == ti.hwnd && x.id == ti.uId; });
}

int ToolTipControl::ToolAt(POINT screen) const {
  for (size_t i = 0; i < m_tools.size(); ++i) {
    const Tool& t = m_tools[i];
    // Tools whose window no longer exists are skipped but stay in the list.
    if (!IsWindow(t.hwnd)) continue;
    RECT r;
    // TTF_IDISHWND tools cover their whole window; the others are a client rectangle of their
    // window, mapped to screen coordinates before the test.
    if (t.flags & TTF_IDISHWND) {
      GetWindowRect(t.hwnd, &r);
    } else {
      r = t.rect;
      MapWindowPoints(t.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    if (PtInRect(&r, screen)) return static_cast<int>(i);
  }
  return -1;
}

void ToolTipControl::HideTip() {
  KillTimer(m_hwnd, kShowTimer);
  if (m_shown) ShowWindow(m_hwnd, SW_HIDE);
  m_shown = false;
}

RECT ToolTipControl::TipTextRect(const std::wstring& text) const {
  HDC dc = GetDC(m_hwnd);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // Without a maximum width the text is measured on unwrapped lines; with one it wraps at that
  // width and the measured height grows.
  RECT r{0, 0, m_maxWidth > 0 ? m_maxWidth : 1000, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | (m_maxWidth > 0 ? DT_WORDBREAK : 0));
  SelectObject(dc, old);
  ReleaseDC(m_hwnd, dc);
  return r;
}

void ToolTipControl::ShowTip() {
  if (m_current < 0 || m_current >= static_cast<int>(m_tools.size()) || !m_active) return;
  const std::wstring& text = m_tools[static_cast<size_t>(m_current)].text;
  if (text.empty()) return;
  RECT r = TipTextRect(text);
  POINT at;
  GetCursorPos(&at);
  // The window is the text size plus 8 by 6, which leaves the 4 and 3 pixel margins Paint uses,
  // and it is placed 20 pixels below the cursor.
  SetWindowPos(m_hwnd, HWND_TOP, at.x, at.y + 20, r.right + 8, r.bottom + 6, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  m_shown = true;
  Invalidate();
}

LRESULT ToolTipControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* ti = reinterpret_cast<TTTOOLINFOW*>(lParam);
  switch (msg) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case TTM_ACTIVATE:
      m_active = wParam != 0;
      if (!m_active) HideTip();
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = m_maxWidth;
      m_maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return m_maxWidth;
    case TTM_SETDELAYTIME:
      // The low word of lParam is read as signed, and negative values leave the delay unchanged.
      if (static_cast<short>(LOWORD(lParam)) >= 0) m_delay = static_cast<short>(LOWORD(lParam));
      return 0;
    case TTM_ADDTOOLW: {
      if (!ti || ti->cbSize < sizeof(UINT) * 2) return FALSE;
      // Callback text is stored as an empty string, so ShowTip shows nothing for such a tool until
      // TTM_UPDATETIPTEXTW sets a text.
      std::wstring text = (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACKW) ? ti->lpszText : L"";
      // Adding the same window and id twice keeps both entries, and Find only ever reaches the
      // first.
      m_tools.push_back(Tool{ti->hwnd, ti->uId, ti->rect, text, ti->uFlags});
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (ti) {
        auto it = Find(*ti);
        if (it != m_tools.end()) {
          m_tools.erase(it);
          // Any deletion clears m_current, because the indexes after the erased tool shift down.
          m_current = -1;
          HideTip();
        }
      }
      return 0;
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(m_tools.size());
    case TTM_UPDATETIPTEXTW:
      if (ti) {
        auto it = Find(*ti);
        if (it != m_tools.end()) it->text = ti->lpszText ? ti->lpszText : L"";
        if (m_shown) Invalidate();
      }
      return 0;
    case TTM_NEWTOOLRECTW:
      if (ti) {
        auto it = Find(*ti);
        if (it != m_tools.end()) it->rect = ti->rect;
      }
      return 0;
    case TTM_GETTEXTW:
      if (ti && ti->lpszText) {
        auto it = Find(*ti);
        std::wstring t = it != m_tools.end() ? it->text : L"";
        // wParam is the buffer size in characters, and 0 means 80; the text is cut to size minus
        // 1, then terminated.
        int cap = wParam ? static_cast<int>(wParam) : 80;
        int n = std::min<int>(static_cast<int>(t.size()), cap - 1);
        std::wmemcpy(ti->lpszText, t.c_str(), static_cast<size_t>(n));
        ti->lpszText[n] = 0;
      }
      return 0;
    case TTM_RELAYEVENT: {
      auto* m = reinterpret_cast<MSG*>(lParam);
      if (!m || !m_active) return 0;
      if (m->message == WM_MOUSEMOVE) {
        int tool = ToolAt(m->pt);
        if (tool != m_current) {
          HideTip();
          m_current = tool;
          // The timer fires once, because WM_TIMER kills it before showing the tip; moving within
          // the same tool leaves it running.
          if (tool >= 0) SetTimer(m_hwnd, kShowTimer, static_cast<UINT>(m_delay), nullptr);
        }
      } else if ((m->message >= WM_LBUTTONDOWN && m->message <= WM_MBUTTONDBLCLK) || m->message == WM_MOUSELEAVE) {
        HideTip();
        m_current = -1;
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kShowTimer) {
        KillTimer(m_hwnd, kShowTimer);
        ShowTip();
      }
      return 0;
    case TTM_UPDATE:
      if (m_shown) Invalidate();
      return 0;
  }
  return Default(msg, wParam, lParam);
}

void ToolTipControl::Paint(HDC dc, const RECT& r) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (m_current >= 0 && m_current < static_cast<int>(m_tools.size())) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    RECT tr{4, 3, r.right - 4, r.bottom - 3};
    DrawTextW(dc, m_tools[static_cast<size_t>(m_current)].text.c_str(), -1, &tr,
              DT_NOPREFIX | (m_maxWidth > 0 ? DT_WORDBREAK : 0));
    SelectObject(dc, old);
  }
}

}  // namespace ktn::ui::detail
