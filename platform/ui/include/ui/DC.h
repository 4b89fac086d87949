// CDC: the framework's device context.
#pragma once
#include "UiApi.h"

#include <ui/Bitmap.h>
#include <ui/Brush.h>
#include <ui/Font.h>
#include <ui/Pen.h>
#include <ui/Rect.h>
#include <ui/Rgn.h>
#include <win/String.h>

class CWnd;
// Pointer type of ExtTextOut's per-character advances (dx).
typedef int* LPINT;

// Wraps a device context handle; copying is deleted, so a DC the object may own is held by that
// one object alone.
class KTN_UI_API CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Every drawing and state call written inline here goes to m_hDC; none of them reads
  // m_hAttribDC.
  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  // Converts to HDC, so a CDC can be passed straight to a GDI call.
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC dc);
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  CWnd* GetWindow() const;

  // objects
  CGdiObject* SelectStockObject(int index);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bmp);
  CGdiObject* SelectObject(CGdiObject* obj);
  // Returns the object selected before, to be put back when drawing is done.
  HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
  // A null region passes a null HRGN, which removes the clip region.
  int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(*rgn) : nullptr); }
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  int SaveDC() { return ::SaveDC(m_hDC); }
  // saved is the number SaveDC returned; a negative value counts back from the latest save.
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // state
  COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int rop) { return ::SetROP2(m_hDC, rop); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  UINT SetTextAlign(UINT a) { return ::SetTextAlign(m_hDC, a); }
  // Each origin call fills p with the origin before the call; p starts zeroed, so a failing call
  // returns (0, 0).
  CPoint SetViewportOrg(int x, int y) {
    POINT p{};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
  }
  // Adds dx, dy to the current origin: origin (10, 5) offset by (3, -5) becomes (13, 0), and (10,
  // 5) is returned.
  CPoint OffsetViewportOrg(int dx, int dy) {
    POINT p{};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &p);
    return p;
  }
  CPoint SetWindowOrg(int x, int y) {
    POINT p{};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint SetBrushOrg(int x, int y) {
    POINT p{};
    ::SetBrushOrgEx(m_hDC, x, y, &p);
    return p;
  }
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  // The LPCRECT overloads read r without a null check: r must point to a rectangle.
  int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  // Gives the smallest rectangle around the clip region, in logical units, and returns the
  // region's kind.
  int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }

  // drawing
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    // A null src passes a null source DC, for raster operations that use only the pattern and the
    // destination.
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  // key is the colour of src that is left out of the copy.
  BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key) {
    return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, key);
  }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
  // A null brush is passed on as a null HBRUSH.
  void FillRect(LPCRECT r, CBrush* b) { ::FillRect(m_hDC, r, b ? static_cast<HBRUSH>(*b) : nullptr); }
  void FillSolidRect(LPCRECT r, COLORREF c);
  void FillSolidRect(int x, int y, int w, int h, COLORREF c);
  void FrameRect(LPCRECT r, CBrush* b) { ::FrameRect(m_hDC, r, b ? static_cast<HBRUSH>(*b) : nullptr); }
  void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
  void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
  BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
  void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawIcon(POINT p, HICON icon) { return ::DrawIcon(m_hDC, p.x, p.y, icon); }
  // The framework's tracking rectangle: an XOR frame of the given border sizes
  // in the halftone pattern; the previous one is erased first.
  void DrawDragRect(LPCRECT rect, SIZE size, LPCRECT last, SIZE lastSize, CBrush* brush = nullptr,
                    CBrush* lastBrush = nullptr);
  static CBrush* GetHalftoneBrush();
  // Returns the previous current position, or (0, 0) if the call fails.
  CPoint MoveTo(int x, int y) {
    POINT p{};
    ::MoveToEx(m_hDC, x, y, &p);
    return p;
  }
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
  BOOL Polyline(const POINT* pts, int n) { return ::Polyline(m_hDC, pts, n); }
  BOOL Polygon(const POINT* pts, int n) { return ::Polygon(m_hDC, pts, n); }
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
  }
  BOOL Arc(LPCRECT r, POINT start, POINT end) {
    return ::Arc(m_hDC, r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
  }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  // Both rgn and b are dereferenced, so neither may be null.
  BOOL FillRgn(CRgn* rgn, CBrush* b) { return ::FillRgn(m_hDC, *rgn, *b); }

  // text
  BOOL TextOut(int x, int y, LPCWSTR text, int n) { return ::TextOutW(m_hDC, x, y, text, n); }
  BOOL TextOut(int x, int y, const CString& s) { return ::TextOutW(m_hDC, x, y, s, s.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT opts, LPCRECT r, LPCWSTR text, UINT n, LPINT dx = nullptr) {
    return ::ExtTextOutW(m_hDC, x, y, opts, r, text, n, dx);
  }
  int DrawText(LPCWSTR text, int n, LPRECT r, UINT fmt) { return ::DrawTextW(m_hDC, text, n, r, fmt); }
  int DrawText(const CString& s, LPRECT r, UINT fmt) { return ::DrawTextW(m_hDC, s, s.GetLength(), r, fmt); }
  // Width and height of the text in logical units with the selected font; zero on failure, since s
  // starts zeroed.
  CSize GetTextExtent(LPCWSTR text, int n) const {
    SIZE s{};
    ::GetTextExtentPoint32W(m_hDC, text, n, &s);
    return s;
  }
  // Measures all of s, as many characters as GetLength gives, through the pointer overload.
  CSize GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
  // Gives the same size as GetTextExtent: both measure on m_hDC.
  CSize GetOutputTextExtent(const CString& s) const { return GetTextExtent(s); }
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetricsW(m_hDC, tm); }

 protected:
  bool m_owned = false;  // made by CreateCompatibleDC: deleted with the object
};
