// CXSplitterWnd: a static control of a dialog made into a bar that the user
// drags left and right; the panes registered on either side follow it.
#pragma once
#include "CtlkitApi.h"

#include <ui/Wnd.h>
#include <win/Collections.h>

namespace SplitterBar {
struct Panes;
}

#ifndef WM_SPLITTER_MOVED
#define WM_SPLITTER_MOVED (WM_USER + 1000)
#endif

class CTLKIT_API CXSplitterWnd : public CWnd {
 public:
  CXSplitterWnd();
  ~CXSplitterWnd() override;

  // Makes the parent's control with that id the bar; FALSE when there is no such control.
  BOOL BindWithControl(CWnd* parent, DWORD ctrlId);
  void Unbind();
  BOOL AttachAsLeftPane(DWORD ctrlId);
  BOOL AttachAsRightPane(DWORD ctrlId);
  BOOL DetachAllPanes();
  void SetMinWidth(int left, int right);
  void RecalcLayout();

 protected:
  BOOL GetMouseClipRect(LPRECT clip, CPoint point);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;

  CWnd* m_pParent = nullptr;
  CDWordArray m_arrLeftPanes;
  CDWordArray m_arrRightPanes;
  int m_nMinLeft = 0;
  int m_nMinRight = 0;

 private:
  SplitterBar::Panes Panes() const;
};
