// CResizingDialog: a dialog whose controls follow its size by anchor flags,
// that cannot be made smaller than its size at creation, can show a size
// gripper, and remembers its size in the profile under a section named after
// its template.
#pragma once

#include <ui/Dialog.h>
#include <win/Collections.h>

class AFX_EXT_CLASS CResizingDialog : public CDialog {
 public:
  // Anchor flags of a control.
  enum : WORD { kMoveRight = 1, kMoveDown = 2, kStretchRight = 4, kStretchDown = 8 };
  struct stuCtlInfo {
    CWnd* pWnd = nullptr;
    WORD wFlags = 0;
  };

  CResizingDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CResizingDialog() override;

  void SetControlInfo(CWnd* pWnd, WORD wFlags);
  void SetControlInfo(WORD wCtrlId, WORD wFlags);
  void LoadPrvPostion();
  virtual void GetDialogProfileEntry(CString& strSection);
  int GetRememberSize() const { return m_bRememberSize; }
  void SetRememberSize(int bRemember) { m_bRememberSize = bRemember; }

 protected:
  BOOL OnInitDialog() override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnGetMinMaxInfo(MINMAXINFO* mmi) override;
  void OnPaint() override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnDestroy() override;

  BOOL m_bRememberSize = TRUE;
  BOOL m_bShowGripper = FALSE;
  int m_nMinWidth = 0;
  int m_nMinHeight = 0;
  int m_nLastCx = 0;
  int m_nLastCy = 0;
  BOOL m_bSized = FALSE;
  CArray<stuCtlInfo, const stuCtlInfo&> m_arrCtlInfo;
  UINT m_nTemplateId;
  RECT m_rcGripper{};
};
