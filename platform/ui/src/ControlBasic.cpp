// Static, button, scroll bar (with the size grip), progress bar, tooltip and
// header controls, and the registration of every built-in class.
#include "Controls.h"

#include "WindowTable.h"

#include <algorithm>
#include <vector>

namespace ktn::ui::detail {

// Registers each built-in control class from one table. Every class becomes global and gets its
// cursor from the system set, an I-beam for the edit and an arrow for the rest. Each reserves one
// pointer of extra window bytes, except the dialog class, which reserves DLGWINDOWEXTRA.
void RegisterControlClasses() {
  struct Def {
    const wchar_t* name;
    WNDPROC proc;
    UINT style;
    int extra;
    LPCWSTR cursor;
  };
  const Def defs[] = {
      {L"Static", StaticProc, 0, sizeof(void*), IDC_ARROW},
      {L"Button", ButtonProc, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"Edit", EditProc, CS_DBLCLKS, sizeof(void*), IDC_IBEAM},
      {L"ListBox", ListBoxProc, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"ComboBox", ComboBoxProc, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"ScrollBar", ScrollBarProc, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"msctls_progress32", ProgressProc, 0, sizeof(void*), IDC_ARROW},
      {L"tooltips_class32", ToolTipProc, 0, sizeof(void*), IDC_ARROW},
      {L"SysHeader32", HeaderProc, 0, sizeof(void*), IDC_ARROW},
      {L"SysListView32", ListViewProc, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"SysTreeView32", TreeViewProc, CS_DBLCLKS, sizeof(void*), IDC_ARROW},
      {L"#32770", DialogProc, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW},
  };
  for (const Def& d : defs) {
    WindowClass c;
    c.name = d.name;
    c.proc = d.proc;
    c.style = d.style | CS_GLOBALCLASS;
    c.wndExtra = d.extra;
    c.cursor = LoadCursorW(nullptr, d.cursor);
    RegisterBuiltinClass(c);
  }
}

// Reports a notification the way controls do: WM_COMMAND to the parent with the control id in the
// low word, the code in the high word and the control's handle in lParam. A control without a
// parent sends nothing.
void NotifyParent(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// Fills the caller's header with sender, id and code, then sends WM_NOTIFY. Because the header
// belongs to the caller, a larger notify structure that begins with it reaches the parent whole.
// Returns the parent's reply, or 0 without a parent.
LRESULT SendNotify(HWND hwnd, NMHDR& hdr, UINT code) {
  hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  HWND parent = GetParent(hwnd);
  return parent ? SendMessageW(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

LRESULT SendNotify(HWND hwnd, UINT code) {
  NMHDR hdr{};
  return SendNotify(hwnd, hdr, code);
}

// Asks the parent for a background brush with the given colour message, passing the dc and the
// control. If there is no parent or it returns no brush, the default window procedure's answer is
// used.
HBRUSH ParentColor(HWND hwnd, HDC dc, UINT msg) {
  HWND parent = GetParent(hwnd);
  HBRUSH b = nullptr;
  if (parent) b = reinterpret_cast<HBRUSH>(SendMessageW(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (!b) b = reinterpret_cast<HBRUSH>(DefWindowProcW(hwnd, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  return b;
}

// Selects the control's font, or the default GUI font when it has none, and returns the previously
// selected object so the caller can restore it.
HGDIOBJ UseControlFont(HWND hwnd, HDC dc) {
  HFONT f = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  if (!f) f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return SelectObject(dc, f);
}

int ControlFontHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  UseControlFont(hwnd, dc);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  ReleaseDC(hwnd, dc);
  return tm.tmHeight;
}

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  // Leaves room for the terminator GetWindowTextW writes, then cuts back to n characters; an empty
  // text gives an empty string.
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

// ---- static --------------------------------------------------------------------------

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  switch (msg) {
    case WM_NCHITTEST:
      // Without SS_NOTIFY the static is transparent to the mouse, so clicks fall through to the
      // window beneath and no click notice is sent.
      return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = GetPropW(hwnd, L"ktn.image");
      // STM_SETICON carries the icon in wParam and STM_SETIMAGE carries the image in lParam. Both
      // are stored in the same window property, and the previous handle is returned.
      SetPropW(hwnd, L"ktn.image", reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(GetPropW(hwnd, L"ktn.image"));
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      DWORD type = style & SS_TYPEMASK;
      if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
        RECT e = r;
        // Etched styles: a horizontal one draws only the top edge, a vertical one only the left
        // edge, and a frame all four.
        DrawEdge(dc, &e, EDGE_ETCHED, type == SS_ETCHEDHORZ ? BF_TOP : type == SS_ETCHEDVERT ? BF_LEFT : BF_RECT);
      } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
        COLORREF c = (type == SS_BLACKRECT || type == SS_BLACKFRAME)  ? GetSysColor(COLOR_3DDKSHADOW)
                     : (type == SS_GRAYRECT || type == SS_GRAYFRAME) ? GetSysColor(COLOR_3DSHADOW)
                                                                     : GetSysColor(COLOR_3DHIGHLIGHT);
        HBRUSH b = CreateSolidBrush(c);
        if (type <= SS_WHITERECT)
          FillRect(dc, &r, b);
        else
          FrameRect(dc, &r, b);
        DeleteObject(b);
      } else if (type == SS_ICON) {
        if (HICON icon = reinterpret_cast<HICON>(GetPropW(hwnd, L"ktn.image"))) DrawIcon(dc, 0, 0, icon);
      } else if (type == SS_OWNERDRAW) {
        // Owner-drawn statics leave the whole client area to the parent through WM_DRAWITEM.
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, 0, hwnd, dc, r, 0};
        SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), reinterpret_cast<LPARAM>(&dis));
      } else {
        HBRUSH bg = ParentColor(hwnd, dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &r, bg);
        HGDIOBJ old = UseControlFont(hwnd, dc);
        SetBkMode(dc, TRANSPARENT);
        if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        // Text wraps by default. SS_SIMPLE replaces all flags with a single line, dropping
        // NOPREFIX too, and SS_CENTERIMAGE turns off wrapping and centres one line vertically.
        UINT fmt = DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
        if (type == SS_CENTER) fmt |= DT_CENTER;
        if (type == SS_RIGHT) fmt |= DT_RIGHT;
        if (type == SS_SIMPLE) fmt = DT_SINGLELINE;
        if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        std::wstring t = WindowText(hwnd);
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, fmt);
        SelectObject(dc, old);
      }
      if (style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---- button --------------------------------------------------------------------------

namespace {
// Per-button state, created on WM_NCCREATE and freed on WM_NCDESTROY.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  HANDLE image = nullptr;
};

// Unchecks every automatic radio button among the parent's children other than this one. It covers
// all siblings, not only a group, and matches the Button class name without regard to case.
void UncheckSiblings(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == hwnd) continue;
    wchar_t cls[16];
    GetClassNameW(h, cls, 16);
    if (_wcsicmp(cls, L"Button") != 0) continue;
    if ((GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) SendMessageW(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}
}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // s is null for messages that arrive before WM_NCCREATE has created the state, hence the checks
  // below.
  ButtonState* s = StateOf<ButtonState>(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  DWORD type = style & BS_TYPEMASK;
  switch (msg) {
    case WM_NCCREATE:
      CreateState<ButtonState>(hwnd);
      break;
    case WM_NCDESTROY:
      DestroyState<ButtonState>(hwnd);
      break;
    case WM_NCHITTEST:
      // Group boxes are transparent to the mouse and never take clicks.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE:
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON | (type == BS_PUSHBUTTON ? DLGC_UNDEFPUSHBUTTON : 0);
    case BM_GETCHECK:
      return s ? s->check : 0;
    case BM_SETCHECK:
      if (s && s->check != wParam) {
        s->check = static_cast<UINT>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case BM_GETSTATE:
      return s ? (s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
      if (s) s->pushed = wParam != 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits, the button style, are replaced; the window style bits above them are
      // kept. A non-zero low word of lParam asks for a redraw.
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFF) | (wParam & 0xFFFF)));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = s ? s->image : nullptr;
      if (s) s->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(s ? s->image : nullptr);
    case BM_CLICK:
      // A click is simulated as a press and release at client point (0,0). That point lies inside
      // any non-empty client area, so it passes the same checks and sends the same notices as a
      // mouse click.
      SendMessageW(hwnd, WM_LBUTTONDOWN, 0, 0);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (type == BS_GROUPBOX) return 0;
      SetFocus(hwnd);
      // Capture makes the release arrive here even after the pointer has left the button.
      SetCapture(hwnd);
      if (s) s->pushed = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP: {
      bool wasPushed = s && s->pushed;
      if (GetCapture() == hwnd) ReleaseCapture();
      if (!wasPushed) return 0;
      s->pushed = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      RECT r;
      GetClientRect(hwnd, &r);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Releasing outside the button cancels the click: it is redrawn up, but the check state
      // stays and no notice is sent.
      if (!PtInRect(&r, p)) return 0;
      if (type == BS_AUTOCHECKBOX) SendMessageW(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      // Three-state buttons cycle unchecked, checked, indeterminate and back; 2 + 1 = 3 wraps to
      // 0.
      if (type == BS_AUTO3STATE) SendMessageW(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
      if (type == BS_AUTORADIOBUTTON) {
        UncheckSiblings(hwnd);
        SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      }
      // The check changes before BN_CLICKED, so a parent reading the check in its handler sees the
      // new state.
      NotifyParent(hwnd, BN_CLICKED);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing capture to another window while held down releases the button, and the later
      // mouse-up then counts as no click.
      if (s && s->pushed && reinterpret_cast<HWND>(lParam) != hwnd) {
        s->pushed = false;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) SendMessageW(hwnd, BM_CLICK, 0, 0);
      return 0;
    case WM_SETFOCUS:
      if (s) s->focus = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      if (s) s->focus = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      std::wstring text = WindowText(hwnd);
      bool enabled = IsWindowEnabled(hwnd);
      if (type == BS_OWNERDRAW) {
        // Owner-drawn buttons receive their pushed, disabled and focus state and draw the whole
        // area themselves.
        UINT state = (s && s->pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (s && s->focus ? ODS_FOCUS : 0);
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE, state, hwnd, dc, r, 0};
        SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), reinterpret_cast<LPARAM>(&dis));
        EndPaint(hwnd, &ps);
        return 0;
      }
      // The parent's button brush backs check and radio buttons and the group box label; push
      // buttons are fully covered by their frame.
      HBRUSH bg = ParentColor(hwnd, dc, WM_CTLCOLORBTN);
      HGDIOBJ oldFont = UseControlFont(hwnd, dc);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      if (type == BS_GROUPBOX) {
        SIZE ts{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &ts);
        // The frame starts half a text height down, so its top line runs through the middle of the
        // label.
        RECT frame{r.left, r.top + ts.cy / 2, r.right, r.bottom};
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
          // The label's background is cleared from 8 pixels in, cutting a gap into the frame line,
          // and the text starts 2 pixels into that gap.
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
        // A 13 pixel box, centred vertically: in a 21 pixel high button it spans rows 4 to 17. The
        // label starts 4 pixels after it.
        RECT br{r.left, r.top + (r.bottom - r.top - box) / 2, r.left + box, r.top + (r.bottom - r.top - box) / 2 + box};
        DrawFrameControl(dc, &br, DFC_BUTTON, (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (s && s->check ? DFCS_CHECKED : 0));
        RECT tr{r.left + box + 4, r.top, r.right, r.bottom};
        DrawTextW(dc, text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER);
      } else {
        RECT br = r;
        DrawFrameControl(dc, &br, DFC_BUTTON, DFCS_BUTTONPUSH | (s && s->pushed ? DFCS_PUSHED : 0));
        if (type == BS_DEFPUSHBUTTON) {
          HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
          FrameRect(dc, &r, black);
        }
        DrawTextW(dc, text.c_str(), -1, &br, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        if (s && s->focus) {
          RECT f = r;
          InflateRect(&f, -4, -4);
          DrawFocusRect(dc, &f);
        }
      }
      SelectObject(dc, oldFont);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---- scroll bar ------------------------------------------------------------------------

namespace {
struct ScrollState {
  int min = 0, max = 100, pos = 0, track = 0;
  UINT page = 0;
};

// The system's clamping: page within the range size, position within min..max-page+1.
void Clamp(ScrollState* s) {
  if (s->max < s->min) s->max = s->min;
  UINT range = static_cast<UINT>(s->max - s->min + 1);
  if (s->page > range) s->page = range;
  // A page of 0 counts as 1, and a page bigger than the range was already cut down to it. With min
  // 0, max 99 and page 10 the range is 100 and the highest position 90; with page 0 it is 99.
  int maxPos = s->max - static_cast<int>(std::max<UINT>(s->page, 1)) + 1;
  if (maxPos < s->min) maxPos = s->min;
  s->pos = std::min(std::max(s->pos, s->min), maxPos);
}
}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ScrollState* s = StateOf<ScrollState>(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  bool grip = (style & (SBS_SIZEGRIP | SBS_SIZEBOX)) != 0;
  switch (msg) {
    case WM_NCCREATE:
      CreateState<ScrollState>(hwnd);
      break;
    case WM_NCDESTROY:
      DestroyState<ScrollState>(hwnd);
      break;
    case WM_NCHITTEST:
      if (grip) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        // The grip acts as the lower right sizing border only while its top-level window has a
        // sizing frame and is not maximised; otherwise it is plain client area.
        if (top && (GetWindowLongW(top, GWL_STYLE) & WS_THICKFRAME) && !IsZoomed(top)) return HTBOTTOMRIGHT;
        return HTCLIENT;
      }
      break;
    case WM_SETCURSOR:
      if (grip && LOWORD(lParam) == HTBOTTOMRIGHT) {
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
      }
      break;
    case WM_NCLBUTTONDOWN:
      if (grip && wParam == HTBOTTOMRIGHT) {
        // dragging the grip sizes the window it belongs to
        HWND top = GetAncestor(hwnd, GA_ROOT);
        // Hands the press to the top-level window as a size system command, so the drag resizes
        // that window instead of the grip.
        SendMessageW(top, WM_SYSCOMMAND, SC_SIZE + 8, lParam);
        return 0;
      }
      break;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      if (!s) return 0;
      // Both range messages redraw and return the position from before the change; clamping may
      // move the position into the new range.
      int old = s->pos;
      s->min = static_cast<int>(wParam);
      s->max = static_cast<int>(lParam);
      Clamp(s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case SBM_GETRANGE:
      if (s && wParam) *reinterpret_cast<int*>(wParam) = s->min;
      if (s && lParam) *reinterpret_cast<int*>(lParam) = s->max;
      return 0;
    case SBM_SETPOS: {
      if (!s) return 0;
      int old = s->pos;
      s->pos = static_cast<int>(wParam);
      Clamp(s);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS:
      return s ? s->pos : 0;
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      // Masked fields are applied together and then clamped at once, so a new range and position
      // set in one call are checked against each other. The clamped position is returned.
      if (!s || !si) return 0;
      if (si->fMask & SIF_RANGE) {
        s->min = si->nMin;
        s->max = si->nMax;
      }
      if (si->fMask & SIF_PAGE) s->page = si->nPage;
      if (si->fMask & SIF_POS) s->pos = si->nPos;
      Clamp(s);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return s->pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!s || !si) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = s->min;
        si->nMax = s->max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = s->page;
      if (si->fMask & SIF_POS) si->nPos = s->pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->track;
      return TRUE;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      if (grip) {
        DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
      } else {
        FillRect(dc, &r, GetSysColorBrush(COLOR_SCROLLBAR));
        if (s) {
          bool vert = (style & SBS_VERT) != 0;
          // Arrows are taken as square, as long as the bar is thick, and the track is what remains
          // between them. For a horizontal bar 200 by 17 with range 0 to 99 and page 10, the track
          // is 166 and the thumb 16. Position 45 puts the thumb at 17 + 150 * 45 / 90 = 92;
          // position 90 puts it at 167, ending at the right arrow.
          int len = vert ? r.bottom : r.right, arrow = vert ? r.right : r.bottom;
          int track = std::max(len - 2 * arrow, 1);
          int range = std::max(s->max - s->min + 1, 1);
          // Without a page the thumb is as long as an arrow; with one it is proportional but at
          // least 8 pixels.
          int thumb = s->page ? std::max<int>(track * static_cast<int>(s->page) / range, 8) : arrow;
          int at = arrow + (track - thumb) * (s->pos - s->min) / std::max(range - static_cast<int>(std::max<UINT>(s->page, 1)), 1);
          RECT t = vert ? RECT{0, at, r.right, at + thumb} : RECT{at, 0, at + thumb, r.bottom};
          DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---- progress bar ----------------------------------------------------------------------

namespace {
struct ProgressState {
  int min = 0, max = 100, pos = 0, step = 10;
};
}  // namespace

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ProgressState* s = StateOf<ProgressState>(hwnd);
  // Every position change goes through here: clamped to min..max, redrawn, and the previous
  // position returned.
  auto setPos = [&](int p) {
    int old = s->pos;
    s->pos = std::min(std::max(p, s->min), s->max);
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
  };
  switch (msg) {
    case WM_NCCREATE:
      CreateState<ProgressState>(hwnd);
      break;
    case WM_NCDESTROY:
      DestroyState<ProgressState>(hwnd);
      break;
    case PBM_SETRANGE: {
      LRESULT old = MAKELONG(s->min, s->max);
      // PBM_SETRANGE takes 16-bit min and max from lParam. Both range messages return the old
      // range packed the same way and re-clamp the current position.
      s->min = LOWORD(lParam);
      s->max = HIWORD(lParam);
      setPos(s->pos);
      return old;
    }
    case PBM_SETRANGE32: {
      LRESULT old = MAKELONG(s->min, s->max);
      s->min = static_cast<int>(wParam);
      s->max = static_cast<int>(lParam);
      setPos(s->pos);
      return old;
    }
    case PBM_GETRANGE:
      // Non-zero wParam asks for the minimum, zero for the maximum.
      return wParam ? s->min : s->max;
    case PBM_SETPOS:
      return setPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return setPos(s->pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
      int old = s->step;
      s->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      int p = s->pos + s->step;
      // Stepping past the maximum wraps by the overshoot: with range 0 to 100 and step 10,
      // position 95 gives 105, which wraps to 5.
      if (p > s->max) p = s->min + (p - s->max);
      return setPos(p);
    }
    case PBM_GETPOS:
      return s->pos;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
      RECT e = r;
      DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
      int range = std::max(s->max - s->min, 1);
      // The filled bar is proportional to the position: 200 pixels wide, range 0 to 100 and
      // position 25 give 50 pixels.
      RECT bar{e.left, e.top, e.left + (e.right - e.left) * (s->pos - s->min) / range, e.bottom};
      FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---- tooltip --------------------------------------------------------------------------

namespace {
struct Tool {
  HWND hwnd;
  UINT_PTR id;
  // In the tool window's client coordinates; unused for TTF_IDISHWND tools, whose whole window is
  // the area.
  RECT rect;
  std::wstring text;
  UINT flags;
};
struct ToolTipState {
  std::vector<Tool> tools;
  bool active = true;
  // -1 means no maximum width, so text is laid out without wrapping.
  int maxWidth = -1;
  // Milliseconds from reaching a tool to showing the tip.
  int delay = 500;
  int current = -1;  // the tool under the mouse
  bool shown = false;
};
constexpr UINT_PTR kShowTimer = 1;

// The tool under a screen point.
int ToolAt(ToolTipState* s, POINT screen) {
  // Tools are checked in the order they were added and the first hit wins. Tools whose window is
  // gone are skipped, and -1 means no tool is under the point.
  for (size_t i = 0; i < s->tools.size(); ++i) {
    const Tool& t = s->tools[i];
    if (!IsWindow(t.hwnd)) continue;
    RECT r;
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

void HideTip(HWND hwnd, ToolTipState* s) {
  // Also cancels a pending show, so hiding during the delay keeps the tip from appearing.
  KillTimer(hwnd, kShowTimer);
  if (s->shown) ShowWindow(hwnd, SW_HIDE);
  s->shown = false;
}

RECT TipTextRect(HWND hwnd, ToolTipState* s, const std::wstring& text) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // With a maximum width the text wraps at it. Without one it is measured in a 1000 pixel box
  // without wrapping, though line breaks in the text still start new lines.
  RECT r{0, 0, s->maxWidth > 0 ? s->maxWidth : 1000, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : 0));
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return r;
}

void ShowTip(HWND hwnd, ToolTipState* s) {
  // Does nothing for a stale or missing tool, while inactive, or when the tool has no text.
  if (s->current < 0 || s->current >= static_cast<int>(s->tools.size()) || !s->active) return;
  const std::wstring& text = s->tools[static_cast<size_t>(s->current)].text;
  if (text.empty()) return;
  RECT r = TipTextRect(hwnd, s, text);
  POINT at;
  GetCursorPos(&at);
  // Placed 20 pixels below the cursor and shown without taking activation. It is sized to the text
  // plus 4 pixels each side and 3 above and below, the margins the paint uses.
  SetWindowPos(hwnd, HWND_TOP, at.x, at.y + 20, r.right + 8, r.bottom + 6, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  s->shown = true;
  InvalidateRect(hwnd, nullptr, TRUE);
}
}  // namespace

LRESULT CALLBACK ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ToolTipState* s = StateOf<ToolTipState>(hwnd);
  auto* ti = reinterpret_cast<TTTOOLINFOW*>(lParam);
  auto find = [&](TTTOOLINFOW* t) {
    return std::find_if(s->tools.begin(), s->tools.end(), [&](const Tool& x) { return x.hwnd == t->hwnd && x.id == t->uId; });
  };
  switch (msg) {
    case WM_NCCREATE:
      CreateState<ToolTipState>(hwnd);
      break;
    case WM_NCDESTROY:
      DestroyState<ToolTipState>(hwnd);
      break;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) HideTip(hwnd, s);
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = s->maxWidth;
      s->maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s->maxWidth;
    case TTM_SETDELAYTIME:
      // Only a non-negative low word sets the delay, and it sets the single delay whatever wParam
      // names.
      if (static_cast<short>(LOWORD(lParam)) >= 0) s->delay = static_cast<short>(LOWORD(lParam));
      return 0;
    case TTM_ADDTOOLW: {
      if (!ti || ti->cbSize < sizeof(UINT) * 2) return FALSE;
      // Callback and null text are both stored as empty, so such a tool never shows a tip. Adding
      // the same window and id twice keeps both entries, and lookups find the first.
      std::wstring text = (ti->lpszText && ti->lpszText != LPSTR_TEXTCALLBACKW) ? ti->lpszText : L"";
      s->tools.push_back(Tool{ti->hwnd, ti->uId, ti->rect, text, ti->uFlags});
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (ti) {
        auto it = find(ti);
        if (it != s->tools.end()) {
          s->tools.erase(it);
          // Removing a tool drops the current tool and hides the tip, since the indices after it
          // have shifted.
          s->current = -1;
          HideTip(hwnd, s);
        }
      }
      return 0;
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s->tools.size());
    case TTM_UPDATETIPTEXTW:
      if (ti) {
        auto it = find(ti);
        if (it != s->tools.end()) it->text = ti->lpszText ? ti->lpszText : L"";
        if (s->shown) InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case TTM_NEWTOOLRECTW:
      if (ti) {
        auto it = find(ti);
        if (it != s->tools.end()) it->rect = ti->rect;
      }
      return 0;
    case TTM_GETTEXTW:
      if (ti && ti->lpszText) {
        auto it = find(ti);
        std::wstring t = it != s->tools.end() ? it->text : L"";
        // The buffer size comes from wParam, or 80 characters when it is 0. One place is kept for
        // the terminator, so a 100 character text with wParam 0 yields 79 characters.
        int cap = wParam ? static_cast<int>(wParam) : 80;
        int n = std::min<int>(static_cast<int>(t.size()), cap - 1);
        std::wmemcpy(ti->lpszText, t.c_str(), static_cast<size_t>(n));
        ti->lpszText[n] = 0;
      }
      return 0;
    case TTM_RELAYEVENT: {
      auto* m = reinterpret_cast<MSG*>(lParam);
      if (!m || !s->active) return 0;
      if (m->message == WM_MOUSEMOVE) {
        int tool = ToolAt(s, m->pt);
        // Only moving onto a different tool, or off all tools, restarts: the tip hides and, over a
        // tool, the delay timer starts again. Moving within the same tool leaves a shown tip or a
        // running timer as it is.
        if (tool != s->current) {
          HideTip(hwnd, s);
          s->current = tool;
          if (tool >= 0) SetTimer(hwnd, kShowTimer, static_cast<UINT>(s->delay), nullptr);
        }
      } else if ((m->message >= WM_LBUTTONDOWN && m->message <= WM_MBUTTONDBLCLK) || m->message == WM_MOUSELEAVE) {
        HideTip(hwnd, s);
        s->current = -1;
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kShowTimer) {
        KillTimer(hwnd, kShowTimer);
        ShowTip(hwnd, s);
      }
      return 0;
    case TTM_UPDATE:
      if (s->shown) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      if (s->current >= 0 && s->current < static_cast<int>(s->tools.size())) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        // The 4 and 3 pixel text margins match the size computed when the tip was shown.
        RECT tr{4, 3, r.right - 4, r.bottom - 3};
        DrawTextW(dc, s->tools[static_cast<size_t>(s->current)].text.c_str(), -1, &tr,
                  DT_NOPREFIX | (s->maxWidth > 0 ? DT_WORDBREAK : 0));
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---- header ---------------------------------------------------------------------------

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The header stores no items; the count is asked from its parent through kHeaderCount.
  if (msg == HDM_GETITEMCOUNT) {
    // the list view that owns the header keeps the columns
    return SendMessageW(GetParent(hwnd), kHeaderCount, 0, 0);
  }
  if (msg == WM_ERASEBKGND) return 1;
  // Paints nothing, only validates the area so WM_PAINT is not sent again for it.
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace ktn::ui::detail
