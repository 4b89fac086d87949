#pragma once

#include "DeskhubApi.h"

#include <ui/DC.h>

// An off-screen device context for flicker-free painting: the caller draws
// into it in the target's coordinates and the destructor copies the painted
// rectangle to the target in one go. An empty rectangle stands for the
// target's clip box.
class DESKHUB_API CMemoryDC : public CDC {
 public:
  CMemoryDC(CDC* target, RECT rect);
  ~CMemoryDC() override;
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  const CRect& GetRect() const { return m_rect; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
  BOOL m_bMemDC = FALSE;
};
