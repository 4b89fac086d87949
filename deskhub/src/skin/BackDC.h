#pragma once

#include "DeskhubApi.h"

#include <ui/DC.h>
#include <ui/Wnd.h>

#include <functional>

// The painted background a skinned window publishes as its window property
// "BackDC", so that the windows on it paint themselves as if transparent: a
// memory device context of the window's client size. The owner rebuilds it on
// creation, skin change and resize, and releases it before its window goes
// (Release from OnDestroy): the property is removed first, so no child being
// destroyed after it finds a device context that is already gone.
class DESKHUB_API CBackDC {
 public:
  static constexpr const wchar_t* kPropertyName = L"BackDC";

  CBackDC() = default;
  ~CBackDC();
  CBackDC(const CBackDC&) = delete;
  CBackDC& operator=(const CBackDC&) = delete;

  // Draws a new background of the window's client size with the painter
  // (client coordinates) and publishes it; the previous one is deleted.
  void Publish(CWnd* owner, const std::function<void(CDC& dc, const CRect& client)>& paint);
  // Removes the property from the window (when it still names this DC) and
  // deletes the DC.
  void Release();
  HDC GetSafeHdc() const { return m_dc.GetSafeHdc(); }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  HWND m_hOwner = nullptr;
};

// The nearest window, starting with the window itself, that publishes a
// background: its DC, and the window's client area inside the owner's client
// area (owner client coordinates). FALSE when no window in the parent chain
// has one.
DESKHUB_API BOOL FindBackDCOwner(HDC* ownerDc, HWND hwnd, RECT* rectInOwner);
// Copies the owner's background under the DC's clip box into the DC (in the
// window's client coordinates). FALSE, drawing nothing, without an owner.
DESKHUB_API BOOL DrawParentBackground(HDC dc, HWND hwnd);
// The client area minus the child windows.
DESKHUB_API void GetClientRgnWithoutChildren(HWND hwnd, CRgn* out);
