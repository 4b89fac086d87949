// CModifyValueDlg: asks for one new value under a given name, refusing an
// empty value and one that is already taken (letter case aside); the refusal
// shows in a tip under the edit box.
#pragma once

#include "MoxResizeDialog.h"

#include <kits/XTTipWindow.h>

class AFX_EXT_CLASS CModifyValueDlg : public CMoxResizeDialog {
 public:
  enum { IDD = 110 };
  enum { IDC_VALUE = 137, IDC_NAME = 138, IDC_TIP_ANCHOR = 139 };

  explicit CModifyValueDlg(CWnd* pParent = nullptr);
  ~CModifyValueDlg() override;

  void SetName(LPCTSTR lpszName) { m_strName = lpszName ? lpszName : _T(""); }
  // Replaces the values the new value must not repeat.
  void SetExistingValues(const CStringArray& arrValues);
  void SetValue(LPCTSTR lpszValue) { m_strValue = lpszValue ? lpszValue : _T(""); }
  CString GetValue() const { return m_strValue; }

  // The tip that shows the refusals.
  CXTTipWindow& GetTipWindow() { return m_tipWindow; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowTip(LPCTSTR lpszMessage);

  CString m_strName;
  CXTTipWindow m_tipWindow;
  CString m_strValue;
  CStringArray m_arrExisting;
};
