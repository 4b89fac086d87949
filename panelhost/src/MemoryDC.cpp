/*
 * Buffers drawing for one rectangle and copies it to the target DC when destroyed. Its origin is
 * shifted so that callers keep using the target's coordinates.
 */
#include "MemoryDC.h"

CMemoryDC::CMemoryDC(CDC* pTarget, const RECT& rect, BOOL bCopyFirst) : m_pTarget(pTarget), m_rect(rect) {
  CreateCompatibleDC(pTarget);
  // The bitmap is at least 1 x 1, so an empty rectangle still yields a usable DC.
  m_bitmap.CreateCompatibleBitmap(pTarget, std::max(1, m_rect.Width()), std::max(1, m_rect.Height()));
  m_pOldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
  if (bCopyFirst)
    BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_pTarget, m_rect.left, m_rect.top, SRCCOPY);
}

CMemoryDC::~CMemoryDC() {
  m_pTarget->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
  SelectObject(m_pOldBitmap);
}
