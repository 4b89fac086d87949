/*
 * Implements the MFC-style device-context and GDI-object wrappers over the GDI handle calls.
 * Handle lookups go through temporary wrappers, and a CDC deletes its handle only when it made it
 * through CreateCompatibleDC. CPaintDC, CClientDC and CWindowDC attach a handle on construction
 * and detach it before giving it back to the system.
 */
#include <ui/ClientDC.h>
#include <ui/DC.h>
#include <ui/PaintDC.h>
#include <ui/Resources.h>
#include <ui/WinApp.h>
#include <ui/Wnd.h>
#include <ui/WindowDC.h>

#include "framework/TemporaryWrappers.h"

using ktn::ui::detail::TemporaryWrapper;
using ktn::ui::detail::Unowned;

// A null handle gives null; any other handle goes through TemporaryWrapper for its type.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return h ? TemporaryWrapper<Unowned<CGdiObject>>(h) : nullptr; }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return h ? TemporaryWrapper<Unowned<CBitmap>>(h) : nullptr; }
CBrush* CBrush::FromHandle(HBRUSH h) { return h ? TemporaryWrapper<Unowned<CBrush>>(h) : nullptr; }
CPen* CPen::FromHandle(HPEN h) { return h ? TemporaryWrapper<Unowned<CPen>>(h) : nullptr; }
CFont* CFont::FromHandle(HFONT h) { return h ? TemporaryWrapper<Unowned<CFont>>(h) : nullptr; }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}
BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEW(id)); }
BOOL CBitmap::LoadBitmap(LPCWSTR name) {
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  return module ? Attach(::LoadBitmapW(module, name)) : FALSE;
}
BOOL CBrush::CreatePatternBrush(CBitmap* bmp) { return bmp ? Attach(::CreatePatternBrush(*bmp)) : FALSE; }
BOOL CFont::CreatePointFont(int tenths, LPCWSTR face, CDC* dc) {
  LOGFONTW lf{};
  // Tenths of a point become a negative pixel height (a character height) at the DC's vertical
  // DPI, or 96 without a DC: 120 tenths at 96 gives -MulDiv(120, 96, 720) = -16.
  lf.lfHeight = -MulDiv(tenths, dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96, 720);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE-1 characters are copied, and the zeroed LOGFONTW keeps the terminator.
  if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

CDC::~CDC() {
  if (m_owned && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC h) { return h ? TemporaryWrapper<CDC>(h) : nullptr; }

BOOL CDC::Attach(HDC h) {
  if (!h) return FALSE;
  m_hDC = m_hAttribDC = h;
  return TRUE;
}

// After Detach the wrapper no longer owns anything, so its destructor will not delete the returned
// handle.
HDC CDC::Detach() {
  HDC h = m_hDC;
  m_hDC = m_hAttribDC = nullptr;
  m_owned = false;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (!Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr))) return FALSE;
  m_owned = true;
  return TRUE;
}

// The handle is deleted even when it was only attached.
BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const { return nullptr; }

CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
CPen* CDC::SelectObject(CPen* p) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, p ? p->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* b) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, b ? b->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* f) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, f ? f->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* b) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, b ? b->m_hObject : nullptr)));
}
CGdiObject* CDC::SelectObject(CGdiObject* o) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, o ? o->m_hObject : nullptr));
}
CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

void CDC::FillSolidRect(LPCRECT r, COLORREF c) {
  HBRUSH b = ::CreateSolidBrush(c);
  ::FillRect(m_hDC, r, b);
  ::DeleteObject(b);
}
void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF c) {
  RECT r{x, y, x + w, y + h};
  FillSolidRect(&r, c);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br) {
  Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}
// The top and left edges stop one pixel short, so the bottom-right colour takes the top-right and
// bottom-left corners: w=10, h=5 gives a top row of 9 pixels, a left column of 4, and a full right
// column and bottom row.
void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF tl, COLORREF br) {
  FillSolidRect(x, y, w - 1, 1, tl);
  FillSolidRect(x, y, 1, h - 1, tl);
  FillSolidRect(x + w - 1, y, 1, h, br);
  FillSolidRect(x, y + h - 1, w, 1, br);
}

CBrush* CDC::GetHalftoneBrush() {
  static CBrush* brush = [] {
    WORD bits[8];
    // Odd rows take the even rows' bits shifted left one place. Only the low byte of each row is
    // kept below, padded to the two bytes a monochrome bitmap row needs.
    for (int i = 0; i < 8; ++i) bits[i] = static_cast<WORD>(0x5555 << (i & 1));
    BYTE packed[16];
    for (int i = 0; i < 8; ++i) {
      packed[i * 2] = static_cast<BYTE>(bits[i] & 0xFF);
      packed[i * 2 + 1] = 0;
    }
    HBITMAP bmp = ::CreateBitmap(8, 8, 1, 1, packed);
    auto* b = new CBrush;
    // The pattern brush is made from the bitmap before the bitmap is deleted. The brush is built
    // once and never freed.
    b->Attach(::CreatePatternBrush(bmp));
    ::DeleteObject(bmp);
    return b;
  }();
  return brush;
}

void CDC::DrawDragRect(LPCRECT rect, SIZE size, LPCRECT last, SIZE lastSize, CBrush* brush, CBrush* lastBrush) {
  if (!brush) brush = GetHalftoneBrush();
  if (!lastBrush) lastBrush = brush;
  auto frame = [&](LPCRECT r, SIZE s, CBrush* b) {
    HGDIOBJ old = ::SelectObject(m_hDC, b->m_hObject);
    int w = r->right - r->left, h = r->bottom - r->top;
    // When the border would meet itself (for example, s.cx=3 on a rect 6 wide), the whole
    // rectangle is inverted instead of four edges.
    if (s.cx * 2 >= w || s.cy * 2 >= h) {
      ::PatBlt(m_hDC, r->left, r->top, w, h, PATINVERT);
    } else {
      ::PatBlt(m_hDC, r->left, r->top, w, s.cy, PATINVERT);
      ::PatBlt(m_hDC, r->left, r->bottom - s.cy, w, s.cy, PATINVERT);
      ::PatBlt(m_hDC, r->left, r->top + s.cy, s.cx, h - 2 * s.cy, PATINVERT);
      ::PatBlt(m_hDC, r->right - s.cx, r->top + s.cy, s.cx, h - 2 * s.cy, PATINVERT);
    }
    ::SelectObject(m_hDC, old);
  };
  // PATINVERT undoes itself, so drawing the last frame first erases it before the new one is
  // drawn.
  if (last) frame(last, lastSize, lastBrush);
  if (rect) frame(rect, size, brush);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // Detach keeps ~CDC from deleting a handle that EndPaint has already given back.
  Detach();
}
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
// The handle returned by Detach is the one released, and the wrapper is left empty.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }
CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
