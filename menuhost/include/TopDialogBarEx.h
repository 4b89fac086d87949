// The suite's top tool bar in the host's main frame: a dialog bar docked at the frame's top edge
// holding the bar's inner window (CTopBarDlgEx), which paints the buttons. One per process.
#pragma once

#include <ui/Afxwin.h>
#include <ui/DialogBar.h>

#include "Singleton.h"
#include "TopBarDlgEx.h"

class AFX_EXT_CLASS CTopDialogBarEx : public CDialogBar, public CSingleton<CTopDialogBarEx> {
 public:
  CTopDialogBarEx() = default;
  ~CTopDialogBarEx() override;

  // Creates the bar as a child of the host's frame, docks it at the top and titles it; 1 when it
  // was created, 0 (with a line on the command line) when not.
  int CreateTopBar();
  bool IsCreated() const { return m_bCreated && GetSafeHwnd(); }
  CTopBarDlgEx& GetInner() { return m_inner; }
  // The process's bar when one was made; null otherwise (nothing is made).
  static CTopDialogBarEx* Peek() { return s_pSingleTon; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  BOOL DestroyWindow() override;

 protected:
  void OnSize(UINT nType, int cx, int cy) override;

 private:
  // The inner window as the bar's child, over the bar's client area shifted right of the gripper.
  bool CreateInner();

  CTopBarDlgEx m_inner;
  bool m_bCreated = false;
};

extern template class CSingleton<CTopDialogBarEx>;
