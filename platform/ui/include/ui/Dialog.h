// CDialog: a dialog box from a template of the module resource chain, modal
// (DoModal) or modeless (Create).
#pragma once
#include "UiApi.h"

#include <ui/DataExchange.h>
#include <ui/Wnd.h>

// A CWnd whose window is built from a dialog template named either by a numeric id or by a string;
// the constructors and Create come in matching pairs for the two forms.
class KTN_UI_API CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  void EndDialog(int result);
  // The flag has the same sense as CDataExchange's save flag: TRUE reads the controls into the
  // members, FALSE writes the members into the controls.
  BOOL UpdateData(BOOL save = TRUE);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  // Converts the rectangle from dialog units to pixels in place.
  void MapDialogRect(LPRECT rect) const;
  // DM_SETDEFID takes the id as its WPARAM and makes that push button the one Enter presses.
  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // The place where each control is bound with the DDX_ and DDV_ functions.
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  UINT m_nIDHelp = 0;
  LPCWSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  HWND CreateFromTemplate(HWND parent);
};
