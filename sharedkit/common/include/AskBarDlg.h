// CAskBarDlg: the question-and-answer window, one per host process. A
// modeless window without owner whose whole client area is the web view. It
// is made (hidden) on first use, hidden instead of closed, and destroyed when
// the shared application unloads; the object then deletes itself.
#pragma once

#include "AskBarHtmlView.h"
#include "MoxResizeDialog.h"

#include <ui/Resources.h>

class AFX_EXT_CLASS CAskBarDlg : public CMoxResizeDialog {
 public:
  enum { IDD = 108 };
  enum { IDC_HTMLVIEW = 1000 };
  // Shows the window and answers 1.
  static constexpr UINT WM_SHOW_ASKBAR = WM_USER + 123;

  explicit CAskBarDlg(CWnd* pParent = nullptr);
  ~CAskBarDlg() override;

  // The single window: made from this module's template, hidden, on first use.
  static CAskBarDlg* GetAskBarDlg();
  // Whether the single window exists (asking never makes it).
  static bool IsAskBarDlgCreated();
  // Destroys the single window when it exists (the unload of the shared application).
  static void DestroyAskBarDlg();

  // Lets the view navigate to the address unless it is the current one.
  void Navigate(const CString& strURL);
  CAskBarHtmlView& GetHtmlView() { return m_htmlView; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  CAskBarHtmlView m_htmlView;
};
