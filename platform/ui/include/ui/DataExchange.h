// CDataExchange and the exchange functions between a dialog's controls and
// its member variables (DoDataExchange). Reading a value that does not parse
// shows the framework's message, puts the focus on the control and fails the
// exchange.
#pragma once
#include "UiApi.h"

#include <win/String.h>

class CWnd;
class CComboBox;

class KTN_UI_API CDataExchange {
 public:
  struct Failure {};
  CDataExchange(CWnd* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
  // The control of the id, remembered for Fail.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
  [[noreturn]] void Fail();

  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  HWND m_hWndLastControl = nullptr;
};

// Attaches the member control object to the dialog's control once.
KTN_UI_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
KTN_UI_API void DDX_Text(CDataExchange* dx, int id, CString& value);
KTN_UI_API void DDX_Text(CDataExchange* dx, int id, int& value);
KTN_UI_API void DDX_Text(CDataExchange* dx, int id, UINT& value);
KTN_UI_API void DDX_Text(CDataExchange* dx, int id, long& value);
KTN_UI_API void DDX_Text(CDataExchange* dx, int id, double& value);
KTN_UI_API void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button in the group that starts at the id (-1: none).
KTN_UI_API void DDX_Radio(CDataExchange* dx, int id, int& value);
KTN_UI_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
KTN_UI_API void DDX_CBString(CDataExchange* dx, int id, CString& value);
KTN_UI_API void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
KTN_UI_API void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);
KTN_UI_API void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
