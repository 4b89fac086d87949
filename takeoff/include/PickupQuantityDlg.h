// CPickupQuantityDlg: the take-off assistant panel ("算量小助手"), a modeless window over the
// host. Its buttons send the take-off commands and four layer commands to the command line; the
// results come back as terms of its formula, which it evaluates. It holds the component type and
// name the take-off records carry, and the unit and precision of the component catalogue.
#pragma once

#include <map>
#include <set>
#include <string>

#include <kits/XTTipWindow.h>
#include <ui/ComboBox.h>
#include <ui/Edit.h>
#include <ui/Font.h>

#include "ButtonST.h"
#include "CommandPanel.h"
#include "MoxResizeDialog.h"
#include "SuperEdit.h"
#include "TakeoffPanel.h"
#include "TakeoffWindows.h"
#include "cad/AcEd.h"

class AFX_EXT_CLASS CPickupQuantityDlg : public CMoxResizeDialog, public ITakeoffPanel {
 public:
  enum { IDD = 104 };

  // The single panel, made on first use with the host's main window as parent and hidden; it is
  // then the panel the take-off commands talk to. Null when the host has no main window.
  static CPickupQuantityDlg* GetPanel();
  // Whether the panel exists; never makes it.
  static bool HasPanel();
  // Destroys the panel when it exists.
  static void DestroyPanel();

  // ITakeoffPanel.
  void SyncFromCatalog() override;
  void ShowPanel() override { ShowWindow(SW_SHOW); }
  // The names of the current type again, after the component catalogue changed.
  void RefillCompNames() override { SetCompType(GetCompType()); }
  void SetCompType(KTN::CompType eType) override;
  void EnableUnits(bool bEnable) override;
  CString GetCompName() const override;
  CString GetOperator() const override;
  int GetMultiplier() const override;
  void AddTerm(KTN::CompType eType, double dQuantity) override;

  // The formula's value into the result ("Error" when it has none, with a tip under the result
  // that says why).
  void Evaluate();
  // The formula goes to the clipboard as ANSI text and the formula box is emptied.
  void MoveFormulaToClipboard();

  CString GetFormula() const;
  CString GetResult() const;
  // Why the formula has no value, as the tip says it; empty while it has one.
  CString GetResultReason() const { return m_strResultReason; }
  // Why the component name typed cannot be used, as the tip under the name says it when the
  // name box loses the focus; empty for a usable name.
  CString GetCompNameReason() const { return m_strCompNameReason; }
  KTN::CompType GetCompType() const { return m_eCompType; }
  // 0 "m", 1 "mm" (another value of the catalogue checks neither button).
  int GetUnitChoice() const;
  // The chosen number of decimals, 3 when nothing is chosen.
  int GetPrecision() const;
  // The message the host gave for the last layer command the panel sent, as the panel shows it;
  // empty when there was none.
  CString GetHostMessage() const { return m_strHostMessage; }
  // How often the caption's help button asked for the question-and-answer window.
  int GetHelpRequestCount() const { return m_nHelpRequests; }

  // The process-wide remembered component names, by component type.
  static std::map<int, CString>& RememberedNames();

 protected:
  // Made only as the one window of its kind.
  template <class Window>
  friend Window* TakeoffWindows::CreateHidden(CWnd* pParent);
  explicit CPickupQuantityDlg(CWnd* pParent);
  ~CPickupQuantityDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
  void OnSysCommand(UINT nID, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  // Hears the host refuse a command the panel sent.
  class CHostCommandWatcher : public AcEditorReactor {
   public:
    explicit CHostCommandWatcher(CPickupQuantityDlg* pPanel) : m_pPanel(pPanel) {}
    void unknownCommand(const ACHAR* cmdStr, AcDbVoidPtrArray* al) override;

   private:
    CPickupQuantityDlg* m_pPanel;
  };

  void SetupButtons();
  // Sends the command of a button to the command line.
  void SendCommand(const CCommandDescriptor& command);
  void OnUnknownCommand(const CString& strCommand);
  void OnUnitOrPrecisionChanged();
  void OnFormulaKey(UINT nKey);
  void ShowResultReason();
  void CheckCompName();
  void ShowTip(const CWnd& under, const CString& text);
  CString ComboText(const CComboBox& box) const;

  CString m_strFormula;
  CString m_strResult;
  CString m_strResultReason;
  CString m_strCompNameReason;
  int m_nUnit = 0;
  KTN::CompType m_eCompType = KTN::CompTypePoint;

  CComboBox m_cbOperator;
  CSuperEdit m_edFormula;
  CEdit m_edResult;
  CComboBox m_cbMultiplier;
  CComboBox m_cbPrecision;
  CComboBox m_cbCompName;
  // The command buttons, from the take-off's command table.
  CCommandPanel m_commandButtons;
  std::map<UINT, CButtonST*> m_buttons;
  CFont m_fontBold;
  CXTTipWindow m_tipHost;
  CHostCommandWatcher m_watcher{this};
  bool m_bWatching = false;
  // Commands of other modules sent and not yet answered by the host.
  std::set<std::wstring> m_sentOtherModuleCommands;
  CString m_strHostMessage;
  bool m_bCatalogPinned = false;
  int m_nHelpRequests = 0;
};
