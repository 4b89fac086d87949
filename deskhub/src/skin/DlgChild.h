#pragma once

#include "DeskhubApi.h"
#include "skin/DlgNoCancel.h"

// The borderless child dialog in which the main frame hosts the pages: its
// commands go to the parent window, the dialog manager's keys (Tab, arrows,
// Enter, Esc) do nothing in it, and it leaves its background to the pages.
class DESKHUB_API CDlgChild : public CDlgNoCancel<CDialog> {
 public:
  enum { IDD = 133 };
  CDlgChild() = default;
  BOOL CreateChild(CWnd* parent) { return Create(IDD, parent); }
  BOOL PreTranslateMessage(MSG*) override { return FALSE; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};
