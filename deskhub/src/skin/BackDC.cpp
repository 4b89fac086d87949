/*
 * Paints a window's background once into a memory DC and publishes the DC's handle as a window
 * property. Descendants find it by walking up their parents and copy the matching part under
 * themselves. Release removes the property only while it still points at this DC, then frees the
 * DC and bitmap. Publish starts with Release, so a second publish replaces the first.
 */
#include "skin/BackDC.h"

#include <ui/WinUser.h>

CBackDC::~CBackDC() { Release(); }

void CBackDC::Publish(CWnd* owner, const std::function<void(CDC& dc, const CRect& client)>& paint) {
  Release();
  if (!owner || !owner->GetSafeHwnd()) return;
  CRect client;
  owner->GetClientRect(&client);
  CDC* windowDc = owner->GetDC();
  if (!windowDc) return;
  if (m_dc.CreateCompatibleDC(windowDc)) {
    m_bitmap.CreateCompatibleBitmap(windowDc, client.Width(), client.Height());
    // The previous bitmap is kept so Release can select it back before deleting the DC.
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    paint(m_dc, client);
    m_hOwner = owner->GetSafeHwnd();
    ::SetPropW(m_hOwner, kPropertyName, reinterpret_cast<HANDLE>(m_dc.GetSafeHdc()));
  }
  owner->ReleaseDC(windowDc);
}

void CBackDC::Release() {
  if (m_hOwner && ::IsWindow(m_hOwner) &&
      ::GetPropW(m_hOwner, kPropertyName) == reinterpret_cast<HANDLE>(m_dc.GetSafeHdc()))
    ::RemovePropW(m_hOwner, kPropertyName);
  m_hOwner = nullptr;
  if (m_dc.GetSafeHdc()) {
    if (m_pOldBitmap) m_dc.SelectObject(m_pOldBitmap);
    m_dc.DeleteDC();
  }
  m_pOldBitmap = nullptr;
  m_bitmap.DeleteObject();
}

BOOL FindBackDCOwner(HDC* ownerDc, HWND hwnd, RECT* rectInOwner) {
  HWND owner = hwnd;
  HANDLE found = nullptr;
  while (owner && !(found = ::GetPropW(owner, CBackDC::kPropertyName))) owner = ::GetParent(owner);
  // The window itself or its nearest ancestor with the property wins. If none has it, the result
  // is FALSE and nothing is written.
  if (!found) return FALSE;
  if (ownerDc) *ownerDc = reinterpret_cast<HDC>(found);
  if (rectInOwner) {
    // The background is the owner's client area: the window's client area is
    // placed relative to the owner's client origin, so that borders and
    // captions of either window do not shift it.
    RECT client{};
    ::GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    POINT ownerOrigin{0, 0};
    ::ClientToScreen(owner, &ownerOrigin);
    // With the owner's client origin at screen (100, 50) and the window's at (130, 90), the
    // window's client area sits at x 30, y 40 in the background.
    int x = origin.x - ownerOrigin.x;
    int y = origin.y - ownerOrigin.y;
    *rectInOwner = RECT{x, y, x + client.right, y + client.bottom};
  }
  return TRUE;
}

BOOL DrawParentBackground(HDC dc, HWND hwnd) {
  HDC ownerDc = nullptr;
  RECT inOwner{};
  // Only the clip box is copied. A clip of (0,0,200,30) with an offset of (30,40) reads (30,40) to
  // (230,70) of the background.
  if (!FindBackDCOwner(&ownerDc, hwnd, &inOwner)) return FALSE;
  RECT box{};
  ::GetClipBox(dc, &box);
  ::BitBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, ownerDc, box.left + inOwner.left,
           box.top + inOwner.top, SRCCOPY);
  return TRUE;
}

void GetClientRgnWithoutChildren(HWND hwnd, CRgn* out) {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  out->DeleteObject();
  out->CreateRectRgnIndirect(&client);
  CRgn children;
  children.CreateRectRgn(0, 0, 0, 0);
  for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::ScreenToClient(hwnd, reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(hwnd, reinterpret_cast<POINT*>(&r.right));
    CRgn one;
    one.CreateRectRgnIndirect(&r);
    children.CombineRgn(&children, &one, RGN_OR);
  }
  // The children's rectangles are joined first, so overlapping children are cut out of the client
  // area once by the XOR.
  out->CombineRgn(out, &children, RGN_XOR);
}
