// CMoxResizeDialog: the dialog base of the host-side windows: a size gripper
// when the frame is sizable, the initial size as the minimum, the window icon,
// the placement saved in the profile, stepping aside while the user picks in
// the drawing, and opening web addresses.
#pragma once
#include "CtlkitApi.h"

#include "MoxResize.h"

#include <ui/Dialog.h>

class CTLKIT_API CMoxResizeDialog : public CDialog, public CMoxResize {
 public:
  CMoxResizeDialog(UINT templateId, CWnd* parent = nullptr, UINT options = 0);
  ~CMoxResizeDialog() override;

  INT_PTR DoModal() override;

  // Steps aside for a pick in the drawing for as long as it lives; every road
  // out of the pick (return, exception, cancel) brings the dialog back.
  class CTLKIT_API CEditorCommandScope {
   public:
    explicit CEditorCommandScope(CMoxResizeDialog* dialog) : m_pDialog(dialog) { m_pDialog->BeginEditorCommand(); }
    ~CEditorCommandScope() { m_pDialog->CompleteEditorCommand(); }
    CEditorCommandScope(const CEditorCommandScope&) = delete;
    CEditorCommandScope& operator=(const CEditorCommandScope&) = delete;

   private:
    CMoxResizeDialog* m_pDialog;
  };

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void BeginEditorCommand();
  void CompleteEditorCommand();
  bool GotoURL(LPCWSTR address, int showCommand, LPCWSTR parameters = nullptr, LPCWSTR folder = nullptr);

  void OnSize(UINT type, int cx, int cy) override;
  void OnGetMinMaxInfo(MINMAXINFO* mmi) override;
  void OnDestroy() override;
  void OnPaint() override;
  HCURSOR OnQueryDragIcon() override;

  UINT m_nTemplateId;
  bool m_bEditorCommandActive = false;
  bool m_bModeless = true;
  HICON m_hIcon = nullptr;
};
