/*
 * Fills the whole client area with white on every erase.
 */
#include "frame/PlainPage.h"

#include <ui/DC.h>

BOOL CPlainPage::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, RGB(255, 255, 255));
  return TRUE;
}
