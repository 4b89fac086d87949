/*
 * Implements the button control's behaviour: WindowProc keeps the check, pushed and focus state
 * and the image handle, and runs a click from press to release under mouse capture. A release
 * inside the button toggles automatic check boxes, cycles automatic three-state boxes, or checks
 * an automatic radio button after unchecking the others of its group, and then sends BN_CLICKED to
 * the parent. Space and BM_CLICK replay the same press and release. Paint draws owner-drawn
 * buttons, group boxes, check and radio boxes, and push buttons from that state.
 */
#include "controls/ButtonControl.h"

#include <algorithm>

namespace ktn::ui::detail {

void ButtonControl::UncheckSiblings() const {
  // the automatic radio buttons of its group: from the sibling with WS_GROUP at or before it to
  // the next one with WS_GROUP
  HWND parent = GetParent(m_hwnd);
  if (!parent) return;
  HWND first = m_hwnd;
  // Walks back to the nearest earlier sibling with WS_GROUP, which may be this button itself;
  // without one, the first sibling starts the group.
  while (!(GetWindowLongW(first, GWL_STYLE) & WS_GROUP))
    if (HWND before = GetWindow(first, GW_HWNDPREV))
      first = before;
    else
      break;
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The group ends just before the next sibling with WS_GROUP after its first member.
    if (h != first && (GetWindowLongW(h, GWL_STYLE) & WS_GROUP)) break;
    if (h == m_hwnd) continue;
    wchar_t cls[16];
    GetClassNameW(h, cls, 16);
    // Only Button-class windows of the automatic radio type are unchecked; other controls inside
    // the group are skipped.
    if (_wcsicmp(cls, L"Button") != 0) continue;
    if ((GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

LRESULT ButtonControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = Style();
  DWORD type = style & BS_TYPEMASK;
  switch (msg) {
    case WM_NCHITTEST:
      // A group box lets mouse hits pass through to the windows beneath it.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON | (type == BS_PUSHBUTTON ? DLGC_UNDEFPUSHBUTTON : 0);
    case BM_GETCHECK:
      return m_check;
    case BM_SETCHECK:
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        // Tab reaches a group of radio buttons at the checked one
        LONG tabStop = wParam ? WS_TABSTOP : 0;
        // Only a checked radio button keeps WS_TABSTOP, and the style is rewritten only when it
        // differs.
        if ((style & WS_TABSTOP) != static_cast<DWORD>(tabStop))
          SetWindowLongW(m_hwnd, GWL_STYLE, static_cast<LONG>((style & ~WS_TABSTOP) | tabStop));
      }
      // The value is stored as given, so a three-state value of 2 is kept.
      if (m_check != wParam) {
        m_check = static_cast<UINT>(wParam);
        Invalidate();
      }
      return 0;
    case BM_GETSTATE:
      return m_check | (m_pushed ? BST_PUSHED : 0) | (m_focus ? BST_FOCUS : 0);
    case BM_SETSTATE:
      m_pushed = wParam != 0;
      Invalidate();
      return 0;
    case BM_SETSTYLE:
      // Replaces the low 16 style bits, which hold the button type, with wParam's; a non-zero low
      // word of lParam asks for a repaint.
      SetWindowLongW(m_hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFF) | (wParam & 0xFFFF)));
      if (LOWORD(lParam)) Invalidate();
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = m_image;
      m_image = reinterpret_cast<HANDLE>(lParam);
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(m_image);
    case BM_CLICK:
      // The point 0,0 lies inside the client area of any button of non-zero size, so this release
      // counts as a click.
      SendMessageW(m_hwnd, WM_LBUTTONDOWN, 0, 0);
      SendMessageW(m_hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (type == BS_GROUPBOX) return 0;
      SetFocus(m_hwnd);
      SetCapture(m_hwnd);
      m_pushed = true;
      Invalidate();
      return 0;
    case WM_LBUTTONUP: {
      bool wasPushed = m_pushed;
      if (GetCapture() == m_hwnd) ReleaseCapture();
      // A release with no press before it, e.g. after the capture was lost, does nothing.
      if (!wasPushed) return 0;
      m_pushed = false;
      Invalidate();
      RECT r;
      GetClientRect(m_hwnd, &r);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Releasing outside the button cancels: the pushed look goes, but no state changes and
      // nothing is sent.
      if (!PtInRect(&r, p)) return 0;
      if (type == BS_AUTOCHECKBOX)
        SendMessageW(m_hwnd, BM_SETCHECK, m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      // Cycles unchecked, checked, indeterminate; e.g. 2 becomes (2 + 1) % 3 = 0.
      if (type == BS_AUTO3STATE) SendMessageW(m_hwnd, BM_SETCHECK, (m_check + 1) % 3, 0);
      if (type == BS_AUTORADIOBUTTON) {
        // The siblings are unchecked before this button is checked, and BN_CLICKED follows as for
        // every other type.
        UncheckSiblings();
        SendMessageW(m_hwnd, BM_SETCHECK, BST_CHECKED, 0);
      }
      NotifyParent(BN_CLICKED);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture to another window drops the pushed look, so the later WM_LBUTTONUP does
      // nothing.
      if (m_pushed && reinterpret_cast<HWND>(lParam) != m_hwnd) {
        m_pushed = false;
        Invalidate();
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) SendMessageW(m_hwnd, BM_CLICK, 0, 0);
      return 0;
    case WM_SETFOCUS:
      m_focus = true;
      Invalidate();
      return 0;
    case WM_KILLFOCUS:
      m_focus = false;
      Invalidate();
      return 0;
    case WM_SETTEXT: {
      // The default handler stores the text first; the repaint then shows the new caption.
      LRESULT r = Default(msg, wParam, lParam);
      Invalidate();
      return r;
    }
  }
  return Default(msg, wParam, lParam);
}

void ButtonControl::Paint(HDC dc, const RECT& client) {
  RECT r = client;
  DWORD type = Style() & BS_TYPEMASK;
  std::wstring text = Text();
  bool enabled = IsWindowEnabled(m_hwnd);
  if (type == BS_OWNERDRAW) {
    // The owner draws everything; the state carries pushed, disabled and focus, never the check
    // state.
    UINT state = (m_pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (m_focus ? ODS_FOCUS : 0);
    DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(m_hwnd)), 0, ODA_DRAWENTIRE, state, m_hwnd, dc, r, 0};
    SendMessageW(GetParent(m_hwnd), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(m_hwnd)),
                 reinterpret_cast<LPARAM>(&dis));
    return;
  }
  // The parent's brush also hides the frame line behind a group box's caption.
  HBRUSH bg = ParentColor(dc, WM_CTLCOLORBTN);
  HGDIOBJ oldFont = UseFont(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  if (type == BS_GROUPBOX) {
    SIZE ts{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &ts);
    RECT frame{r.left, r.top + ts.cy / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      // The caption box starts 8 pixels in and is 4 pixels wider than the text; it is filled
      // before the text so the frame line does not show through.
      RECT tr{r.left + 8, r.top, r.left + 12 + ts.cx, r.top + ts.cy};
      FillRect(dc, &tr, bg);
      tr.left += 2;
      DrawTextW(dc, text.c_str(), -1, &tr, DT_SINGLELINE);
    }
  } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
             type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    FillRect(dc, &r, bg);
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    int box = 13;
    // The 13-pixel box is centred vertically; e.g. in a 23-pixel-high button its top is (23 - 13)
    // / 2 = 5 pixels down.
    RECT br{r.left, r.top + (r.bottom - r.top - box) / 2, r.left + box, r.top + (r.bottom - r.top - box) / 2 + box};
    DrawFrameControl(dc, &br, DFC_BUTTON, (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (m_check ? DFCS_CHECKED : 0));
    RECT tr{r.left + box + 4, r.top, r.right, r.bottom};
    DrawTextW(dc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER);
    if (m_focus && !text.empty()) {
      // the focus mark around the text
      RECT measured = tr;
      DrawTextW(dc, text.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
      int h = measured.bottom - measured.top;
      // The focus mark hugs the measured text, one pixel out on each side, and never reaches past
      // the button's right edge.
      RECT f{tr.left - 1, tr.top + (tr.bottom - tr.top - h) / 2 - 1, std::min<LONG>(measured.right + 1, r.right),
             tr.top + (tr.bottom - tr.top - h) / 2 + h + 1};
      DrawFocusRect(dc, &f);
    }
  } else {
    RECT br = r;
    DrawFrameControl(dc, &br, DFC_BUTTON, DFCS_BUTTONPUSH | (m_pushed ? DFCS_PUSHED : 0));
    // A default push button gets a black outline drawn over its frame.
    if (type == BS_DEFPUSHBUTTON) {
      HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      FrameRect(dc, &r, black);
    }
    DrawTextW(dc, text.c_str(), -1, &br, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    if (m_focus) {
      RECT f = r;
      // The focus mark sits 4 pixels inside the button's edges.
      InflateRect(&f, -4, -4);
      DrawFocusRect(dc, &f);
    }
  }
  SelectObject(dc, oldFont);
}

}  // namespace ktn::ui::detail
