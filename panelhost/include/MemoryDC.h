// An off-screen DC over a rectangle of a target DC: drawing goes into a
// memory bitmap of the rectangle's size (in the target's coordinates) and is
// copied to the target once, when the object goes.
#pragma once

#include <win/Platform.h>

#include <ui/Afxwin.h>

class AFX_EXT_CLASS CMemoryDC : public CDC {
 public:
  // bCopyFirst: start from what the target shows inside the rectangle.
  CMemoryDC(CDC* pTarget, const RECT& rect, BOOL bCopyFirst = FALSE);
  ~CMemoryDC() override;
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  const CRect& GetRect() const { return m_rect; }

 private:
  CDC* m_pTarget;
  CRect m_rect;
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
};
