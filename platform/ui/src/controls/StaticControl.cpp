/*
 * Answers the static control's messages and paints it according to its SS_ type: etched lines,
 * solid or framed rectangles in 3D colours, an icon, an owner-drawn face, or text. The image is
 * kept in the window property "ktn.image". WM_CREATE fills it for an icon named by "#id" text,
 * STM_SETIMAGE and STM_SETICON replace it, and Paint reads it. Without SS_NOTIFY the control is
 * transparent to hit testing, so clicks go to the window beneath it.
 */
#include "controls/StaticControl.h"

#include <ui/Resources.h>

#include <cwchar>

namespace ktn::ui::detail {

LRESULT StaticControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = Style();
  switch (msg) {
    case WM_NCHITTEST:
      // Mouse messages only reach the control when SS_NOTIFY makes it client area, so the click
      // notifications below also depend on that style.
      return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      if (style & SS_NOTIFY) NotifyParent(STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (style & SS_NOTIFY) NotifyParent(STN_DBLCLK);
      return 0;
    case WM_CREATE:
      // An icon named by the template ("#128"): the icon of that id, from the
      // control's module or else the first module of the chain that has one.
      if ((style & SS_TYPEMASK) == SS_ICON) {
        std::wstring name = Text();
        if (name.size() > 1 && name[0] == L'#') {
          // The decimal digits after '#' give the resource id: "#128" gives 128.
          UINT id = static_cast<UINT>(wcstoul(name.c_str() + 1, nullptr, 10));
          HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hwnd, GWLP_HINSTANCE)), found = nullptr;
          if (FindIcon(module, id, &found) || FindIcon(nullptr, id, &found))
            if (HICON icon = LoadIconW(found, MAKEINTRESOURCEW(id))) SetPropW(m_hwnd, L"ktn.image", icon);
        }
      }
      return Default(msg, wParam, lParam);
    case WM_SETTEXT: {
      LRESULT r = Default(msg, wParam, lParam);
      Invalidate();
      return r;
    }
    case STM_SETIMAGE:
    case STM_SETICON: {
      HANDLE old = GetPropW(m_hwnd, L"ktn.image");
      // STM_SETICON carries the handle in wParam and STM_SETIMAGE carries it in lParam; the
      // previous handle is handed back to the caller.
      SetPropW(m_hwnd, L"ktn.image", reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam));
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(GetPropW(m_hwnd, L"ktn.image"));
  }
  return Default(msg, wParam, lParam);
}

void StaticControl::Paint(HDC dc, const RECT& client) {
  RECT r = client;
  DWORD style = Style();
  DWORD type = style & SS_TYPEMASK;
  if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
    RECT e = r;
    DrawEdge(dc, &e, EDGE_ETCHED, type == SS_ETCHEDHORZ ? BF_TOP : type == SS_ETCHEDVERT ? BF_LEFT : BF_RECT);
  } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
    COLORREF c = (type == SS_BLACKRECT || type == SS_BLACKFRAME) ? GetSysColor(COLOR_3DDKSHADOW)
                 : (type == SS_GRAYRECT || type == SS_GRAYFRAME) ? GetSysColor(COLOR_3DSHADOW)
                                                                 : GetSysColor(COLOR_3DHIGHLIGHT);
    HBRUSH b = CreateSolidBrush(c);
    if (type <= SS_WHITERECT)
      FillRect(dc, &r, b);
    else
      FrameRect(dc, &r, b);
    // The brush is created for this paint only and deleted once the fill or frame is drawn.
    DeleteObject(b);
  } else if (type == SS_ICON) {
    if (HICON icon = reinterpret_cast<HICON>(GetPropW(m_hwnd, L"ktn.image"))) DrawIcon(dc, 0, 0, icon);
  } else if (type == SS_OWNERDRAW) {
    // The parent draws the whole face into this control's DC through WM_DRAWITEM, keyed by the
    // control's id.
    DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(m_hwnd)), 0, ODA_DRAWENTIRE, 0, m_hwnd, dc, r, 0};
    SendMessageW(GetParent(m_hwnd), WM_DRAWITEM, static_cast<WPARAM>(GetDlgCtrlID(m_hwnd)),
                 reinterpret_cast<LPARAM>(&dis));
  } else {
    // The background brush is whatever the parent answers to WM_CTLCOLORSTATIC, as fetched by
    // ParentColor.
    HBRUSH bg = ParentColor(dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, bg);
    HGDIOBJ old = UseFont(dc);
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(m_hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT fmt = DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    if (type == SS_CENTER) fmt |= DT_CENTER;
    if (type == SS_RIGHT) fmt |= DT_RIGHT;
    // SS_SIMPLE replaces the flags set so far, dropping the word break, the alignment and
    // DT_NOPREFIX.
    if (type == SS_SIMPLE) fmt = DT_SINGLELINE;
    // SS_CENTERIMAGE turns wrapping off and centres one line vertically, while keeping any
    // horizontal alignment.
    if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    std::wstring t = Text();
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, fmt);
    SelectObject(dc, old);
  }
  // The sunken edge is drawn last, on top of whichever face was painted.
  if (style & SS_SUNKEN) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
}

}  // namespace ktn::ui::detail
