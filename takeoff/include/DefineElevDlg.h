// CDefineElevDlg: the elevation panel ("输入高度"), a modeless window over the host that gives
// the height of the vertical lines measured point by point. Enter and Esc leave it as it is; the
// command that needs it shows it at its start and hides it at its end.
#pragma once

#include <ui/ComboBox.h>

#include "ElevationPanel.h"
#include "MoxResizeDialog.h"
#include "TakeoffWindows.h"

class AFX_EXT_CLASS CDefineElevDlg : public CMoxResizeDialog, public IElevationPanel {
 public:
  enum { IDD = 109 };

  // The single elevation panel, made on first use with the host's main window as parent and
  // hidden. Null when the host has no main window.
  static CDefineElevDlg* GetPanel();
  static bool HasPanel();
  static void DestroyPanel();

  // The height in the box, in millimetres; text that is no number gives 0.
  double GetElevation() const override;
  // Shown while the vertical-line command runs.
  void Show(bool bShow) override;

 protected:
  // Made only as the one window of its kind.
  template <class Window>
  friend Window* TakeoffWindows::CreateHidden(CWnd* pParent);
  explicit CDefineElevDlg(CWnd* pParent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;

 private:
  CComboBox m_cbElevation;
  CString m_strElevation = L"2800";
};
