/*
 * Forwards the child dialog's commands to its parent, falling back to normal dialog handling
 * without one.
 */
#include "skin/DlgChild.h"

BOOL CDlgChild::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
