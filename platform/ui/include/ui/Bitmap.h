// CBitmap: a bitmap owned by the framework.
#pragma once
#include "UiApi.h"

#include <ui/GdiObject.h>
#include <ui/Resources.h>

class CDC;

class KTN_UI_API CBitmap : public CGdiObject {
 public:
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP h);
  BOOL CreateBitmap(int w, int h, UINT planes, UINT bpp, const void* bits) {
    return Attach(::CreateBitmap(w, h, planes, bpp, bits));
  }
  BOOL CreateCompatibleBitmap(CDC* dc, int w, int h);
  // Loads from the resources of the module chain.
  BOOL LoadBitmap(UINT id);
  BOOL LoadBitmap(LPCWSTR name);
  int GetBitmap(BITMAP* bm) const { return ::GetObjectW(m_hObject, sizeof(BITMAP), bm); }
};
