/*
 * Double-buffers painting: construction makes a bitmap-backed DC over the rectangle, and
 * destruction blits it back to the target and restores the old bitmap.
 */
#include "skin/MemoryDC.h"

CMemoryDC::CMemoryDC(CDC* target, RECT rect) : m_pDC(target), m_rect(rect) {
  if (!target || !target->GetSafeHdc()) return;
  // Only an empty rectangle at the origin means the clip box; an empty one elsewhere stays as
  // given.
  if (m_rect.IsRectEmpty() && m_rect.left == 0 && m_rect.top == 0) target->GetClipBox(&m_rect);
  if (!CreateCompatibleDC(target)) return;
  m_bMemDC = TRUE;
  m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
  m_pOldBitmap = SelectObject(&m_bitmap);
  // Shifting the origin lets callers draw in target coordinates while the bitmap starts at the
  // rectangle's corner.
  SetWindowOrg(m_rect.left, m_rect.top);
}

CMemoryDC::~CMemoryDC() {
  // Without a DC, for a null target or a failed creation, nothing is copied.
  if (!m_bMemDC) return;
  m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
  if (m_pOldBitmap) SelectObject(m_pOldBitmap);
}
