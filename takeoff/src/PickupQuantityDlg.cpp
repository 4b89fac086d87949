/*
 * A modeless take-off panel, created hidden under the host frame by the first GetPanel, installed
 * as the take-off panel and deleted by its PostNcDestroy. Quantities arrive through AddTerm as
 * terms of a formula that is re-evaluated into the result box after each term; changing component
 * type or double-clicking the formula moves it to the clipboard and empties it. Some buttons send
 * commands from the take-off command table to the host, others are answered here, and an editor
 * reactor reports an unknown command the panel sent to another module. Unit and precision choices
 * are saved to the catalogue as they change.
 */
#include "PickupQuantityDlg.h"

#include <algorithm>

#include <ui/DC.h>
#include <ui/DataExchange.h>
#include <ui/FrameWnd.h>
#include <ui/GlobalMemory.h>
#include <ui/WinHelp.h>

#include <win/CodePage.h>
#include <win/MessageBox.h>

#include "AskBarHtmlView.h"
#include "SharedkitUtils.h"
#include "CompInfoData.h"
#include "TakeoffCommandTable.h"
#include "TakeoffFormula.h"
#include "TakeoffNames.h"
#include "TakeoffResource.h"
#include "TakeoffResources.h"
#include "TakeoffWindows.h"
#include "cad/AcApDocManager.h"

#ifndef VK_F5
// Key codes of F5 and F6, defined only where the headers lack them.
#define VK_F5 0x74
#endif
#ifndef VK_F6
#define VK_F6 0x75
#endif

namespace {

// The host's keep-focus message: a window that answers it keeps the focus while the user works in
// the drawing.
const UINT kAcadKeepFocus = 0x7101;
// Decimals used when no precision entry is selected.
const int kDefaultDecimals = 3;

// Set by GetPanel and cleared in PostNcDestroy, after which GetPanel makes a new panel.
CPickupQuantityDlg* g_panel = nullptr;

// The panel's command buttons: the control and the command of the take-off's command table that
// gives its icon and tip and that a click sends to the host.
const struct {
  UINT id;
  const wchar_t* command;
} kCommandButtons[] = {
    {IDC_BTN_LG, L"KTN_LG"},
    {IDC_BTN_XG, L"KTN_XG"},
    {IDC_BTN_SG, L"KTN_SG"},
    {IDC_BTN_ST, L"KTN_ST"},
    {IDC_BTN_LC, L"KTN_LC"},
    {IDC_BTN_LS, L"KTN_LS"},
    {IDC_BTN_XC, L"KTN_XC"},
    {IDC_BTN_SC, L"KTN_SC"},
    {IDC_BTN_LM, L"KTN_LM"},
    {IDC_BTN_LR, L"KTN_LR"},
    {IDC_BTN_XM, L"KTN_XM"},
    {IDC_BTN_SM, L"KTN_SM"},
    {IDC_BTN_LAYER_ON_ALL, L"KTN_QKTC"},
    {IDC_BTN_LAYER_ISOLATE, L"KTN_GLTC"},
    {IDC_BTN_LAYER_OFF, L"KTN_GBTC"},
    {IDC_BTN_LAYER_SELECT, L"KTN_TCTY"},
    {IDC_BTN_DEFINE, L"KTN_GJDY"},
    {IDC_BTN_CHECK, L"KTN_GJHC"},
};

// The buttons the panel answers itself.
const struct {
  UINT id;
  int icon;
  const wchar_t* tip;
} kPanelButtons[] = {
    {IDC_BTN_CLEAR, IDI_CLEAR, L"清空当前数据。"},
    {IDC_BTN_ADD_TO_TABLE, IDI_ADD_TO_TABLE, L"将当前数据添加到工程量表格。"},
};

// Tip of the pin button while unpinned; kCatalogHiddenTip replaces it once the pin is toggled on.
const wchar_t* const kCatalogPinnedTip = L"固定目录选择窗口。";
const wchar_t* const kCatalogHiddenTip = L"隐藏目录选择窗口。";

}  // namespace

// ---- the single panel

CPickupQuantityDlg* CPickupQuantityDlg::GetPanel() {
  if (g_panel) return g_panel;
  CWnd* frame = acedGetAcadFrame();
  // Without the host frame or document manager nothing is made and null is returned; a later call
  // tries again.
  if (!frame || !acDocManager) return nullptr;
  g_panel = TakeoffWindows::CreateHidden<CPickupQuantityDlg>(frame);
  // Installed so the take-off panel accessor returns this panel; PostNcDestroy uninstalls it.
  if (g_panel) TakeoffPanel::Install(g_panel);
  return g_panel;
}

bool CPickupQuantityDlg::HasPanel() { return g_panel != nullptr; }

void CPickupQuantityDlg::DestroyPanel() {
  // Destroying the window leads to PostNcDestroy, which deletes the panel and resets the pointer.
  if (g_panel && g_panel->GetSafeHwnd()) g_panel->DestroyWindow();
}

std::map<int, CString>& CPickupQuantityDlg::RememberedNames() {
  // Last component name per component type, kept in a function-local static so it outlives any one
  // panel; SetCompType saves into it and restores from it.
  static std::map<int, CString> names;
  return names;
}

CPickupQuantityDlg::CPickupQuantityDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {
  // The unit radio choice starts from the catalogue; the UpdateData(FALSE) at the end of
  // OnInitDialog shows it.
  m_nUnit = static_cast<int>(CCompInfoData::GetSingleton().GetUnitType());
}

CPickupQuantityDlg::~CPickupQuantityDlg() {
  // Deletes each button held in m_buttons, including those SetupButtons makes with new.
  for (auto& [id, button] : m_buttons) delete button;
}

void CPickupQuantityDlg::PostNcDestroy() {
  CMoxResizeDialog::PostNcDestroy();
  if (g_panel != this) return;  // never handed out: its maker deletes it
  g_panel = nullptr;
  // Uninstalled only while the installed panel is still this one, so a panel installed in its
  // place stays.
  if (TakeoffPanel::Exists() && TakeoffPanel::Get() == this) TakeoffPanel::Install(nullptr);
  delete this;
}

// ---- initialisation

BOOL CPickupQuantityDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  SetupButtons();

  for (const wchar_t* op : {L"+", L"-", L"*", L"/"}) m_cbOperator.AddString(op);
  m_cbOperator.SetCurSel(0);
  // Multipliers 1 to 10 are offered, but GetMultiplier parses the box text, so a typed value is
  // read as well.
  for (int i = 1; i <= 10; ++i) {
    CString n;
    n.Format(L"%d", i);
    m_cbMultiplier.AddString(n);
  }
  m_cbMultiplier.SetCurSel(0);
  // The entries are indexed by their number of decimals ("0.00" is index 2), so the catalogue's
  // precision is the selection index and GetPrecision returns that index.
  for (const wchar_t* prec : {L"0", L"0.0", L"0.00", L"0.000"}) m_cbPrecision.AddString(prec);
  m_cbPrecision.SetCurSel(static_cast<int>(CCompInfoData::GetSingleton().GetPrec()));

  // A bold copy of the dialog font, used for the result box while it shows the error text.
  if (CFont* font = GetFont()) {
    LOGFONTW lf{};
    font->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
  }
  // One tip window serves the result and name reasons and the unknown-command message.
  m_tipHost.Create(this);

  // Registered as an editor reactor so unknownCommand calls reach OnUnknownCommand; m_bWatching
  // tells OnDestroy to remove it.
  if (acedEditor) {
    acedEditor->addReactor(&m_watcher);
    m_bWatching = true;
  }

  // The formula, the result and the name box widen with the panel.
  SetResize(IDC_ED_FORMULA, 0, 0, 1, 1);
  SetResize(IDC_ED_RESULT, 0, 1, 1, 1);
  SetResize(IDC_CB_COMP_NAME, 0, 1, 1, 1);
  AutoLoadPlacement(L"CPickupQuantityDlg_New_3");

  // Fills the name box for point components before the first exchange of data.
  SetCompType(KTN::CompTypePoint);
  UpdateData(FALSE);
  return TRUE;
}

void CPickupQuantityDlg::SetupButtons() {
  // Each command button is bound by control id to its table entry; CommandOf later maps a clicked
  // id back to that entry.
  for (const auto& def : kCommandButtons) m_commandButtons.Bind(def.id, TakeoffCommandTable::Get(), def.command);
  m_commandButtons.CreateButtons(this, m_buttons);
  for (const auto& def : kPanelButtons) {
    auto* button = new CButtonST;
    button->SubclassDlgItem(def.id, this);
    button->SetIcon(def.icon);
    button->SetTooltipText(def.tip);
    m_buttons[def.id] = button;
  }
  // The pin starts unpinned; OnCommand toggles its icon and tip.
  auto* pin = new CButtonST;
  pin->SubclassDlgItem(IDC_BTN_CATALOG_PIN, this);
  pin->SetIcon(IDI_CATALOG_PINNED);
  pin->SetTooltipText(kCatalogPinnedTip);
  m_buttons[IDC_BTN_CATALOG_PIN] = pin;
}

void CPickupQuantityDlg::DoDataExchange(CDataExchange* pDX) {
  CMoxResizeDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CB_OPERATOR, m_cbOperator);
  DDX_Control(pDX, IDC_ED_FORMULA, m_edFormula);
  DDX_Control(pDX, IDC_ED_RESULT, m_edResult);
  DDX_Control(pDX, IDC_CB_MULTIPLIER, m_cbMultiplier);
  DDX_Control(pDX, IDC_CB_PRECISION, m_cbPrecision);
  DDX_Control(pDX, IDC_CB_COMP_NAME, m_cbCompName);
  DDX_Text(pDX, IDC_ED_FORMULA, m_strFormula);
  DDX_Text(pDX, IDC_ED_RESULT, m_strResult);
  // m_nUnit holds the 0-based index of the checked radio in the group that begins at the metre
  // button; the code casts it to and from KTN::UnitType.
  DDX_Radio(pDX, IDC_RB_METER, m_nUnit);
}

// ---- what the commands ask

void CPickupQuantityDlg::SyncFromCatalog() {
  // Reads the controls first so the formula and result the user typed survive the
  // UpdateData(FALSE) below.
  UpdateData(TRUE);
  const CCompInfoData& catalog = CCompInfoData::GetSingleton();
  m_nUnit = static_cast<int>(catalog.GetUnitType());
  m_cbPrecision.SetCurSel(static_cast<int>(catalog.GetPrec()));
  UpdateData(FALSE);
}

void CPickupQuantityDlg::SetCompType(KTN::CompType eType) {
  // The outgoing type's name is saved before the box is refilled, so switching back restores it.
  RememberedNames()[m_eCompType] = GetCompName();
  if (eType != m_eCompType) {
    m_eCompType = eType;
    MoveFormulaToClipboard();  // a formula never mixes component types
  }
  m_cbCompName.ResetContent();
  CStringArray names;
  CCompInfoData::GetSingleton().GetCompNames(eType, names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_cbCompName.AddString(names[i]);
  auto it = RememberedNames().find(eType);
  const CString remembered = it == RememberedNames().end() ? CString() : it->second;
  // With no remembered name the first catalogue name is selected; otherwise the remembered text
  // goes into the edit part even when it is not in the list, and with neither the box is left
  // empty.
  if (remembered.IsEmpty() && names.GetSize() > 0)
    m_cbCompName.SetCurSel(0);
  else
    m_cbCompName.SetWindowText(remembered);
}

// Enables or disables both unit radios; a control that is not found is skipped.
void CPickupQuantityDlg::EnableUnits(bool bEnable) {
  for (UINT id : {IDC_RB_METER, IDC_RB_MILLIMETER})
    if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(bEnable ? TRUE : FALSE);
}

// The selected list entry's text or, when nothing is selected, the text typed into the edit part.
CString CPickupQuantityDlg::ComboText(const CComboBox& box) const {
  CString text;
  const int sel = box.GetCurSel();
  if (sel >= 0)
    box.GetLBText(sel, text);
  else
    box.GetWindowText(text);
  return text;
}

CString CPickupQuantityDlg::GetCompName() const { return ComboText(m_cbCompName); }

CString CPickupQuantityDlg::GetOperator() const { return ComboText(m_cbOperator); }

int CPickupQuantityDlg::GetMultiplier() const { return TakeoffFormula::ParseMultiplier(ComboText(m_cbMultiplier)); }

int CPickupQuantityDlg::GetPrecision() const {
  const int sel = m_cbPrecision.GetCurSel();
  // No selection falls back to kDefaultDecimals.
  return sel >= 0 ? sel : kDefaultDecimals;
}

// Reads the radios directly and uses m_nUnit only when neither is checked, so it reflects a click
// not yet exchanged into the member.
int CPickupQuantityDlg::GetUnitChoice() const {
  if (IsDlgButtonChecked(IDC_RB_METER)) return KTN::UnitMeter;
  if (IsDlgButtonChecked(IDC_RB_MILLIMETER)) return KTN::UnitMillimeter;
  return m_nUnit;
}

CString CPickupQuantityDlg::GetFormula() const {
  CString text;
  m_edFormula.GetWindowText(text);
  return text;
}

CString CPickupQuantityDlg::GetResult() const {
  CString text;
  m_edResult.GetWindowText(text);
  return text;
}

void CPickupQuantityDlg::AddTerm(KTN::CompType eType, double dQuantity) {
  // Reads the controls first so the user's edits to the formula are kept when the term is
  // appended.
  UpdateData(TRUE);
  // Lines are stored in millimetres and shown in the chosen unit.
  const double shown = (eType == KTN::CompTypeLine && m_nUnit == KTN::UnitMeter) ? dQuantity / 1000.0 : dQuantity;
  // With metres chosen, a line quantity of 2500 is shown as 2.5 and appended with the chosen
  // operator, precision and multiplier.
  m_strFormula +=
      TakeoffFormula::MakeTerm(m_strFormula.IsEmpty(), GetOperator(), shown, GetPrecision(), GetMultiplier());
  // The whole formula is re-evaluated after every term, and any reason Evaluate gives is shown as
  // a tip under the result box.
  m_strResult = TakeoffFormula::Evaluate(m_strFormula, GetPrecision(), &m_strResultReason);
  UpdateData(FALSE);
  ShowResultReason();
}

void CPickupQuantityDlg::Evaluate() {
  UpdateData(TRUE);
  m_strResult = TakeoffFormula::Evaluate(m_strFormula, GetPrecision(), &m_strResultReason);
  UpdateData(FALSE);
  ShowResultReason();
}

void CPickupQuantityDlg::ShowResultReason() { ShowTip(m_edResult, m_strResultReason); }

// Runs when the name box loses focus; the reason Check fills is shown only when it is not empty.
void CPickupQuantityDlg::CheckCompName() {
  TakeoffNames::Check(GetCompName(), m_strCompNameReason);
  ShowTip(m_cbCompName, m_strCompNameReason);
}

// Nothing is shown for empty text or before the tip window or anchor exists; the tip appears 2
// pixels below the anchor's lower-left corner in red.
void CPickupQuantityDlg::ShowTip(const CWnd& under, const CString& text) {
  if (text.IsEmpty() || !m_tipHost.GetSafeHwnd() || !under.GetSafeHwnd()) return;
  CRect anchor;
  under.GetWindowRect(&anchor);
  m_tipHost.SetTipText(L"", text);
  m_tipHost.SetTipColors(::GetSysColor(COLOR_INFOBK), RGB(255, 0, 0));
  m_tipHost.ShowTipWindow(CPoint(anchor.left, anchor.bottom + 2), TWS_XT_DROPSHADOW, 0, 5000);
}

// Puts the formula on the clipboard as ANSI text, then empties the formula whether or not the
// clipboard could be opened.
void CPickupQuantityDlg::MoveFormulaToClipboard() {
  const CString formula = GetFormula();
  if (::OpenClipboard(m_hWnd)) {
    const std::string bytes = CodePage::ToAnsi(formula.GetString());
    // One byte more than the converted text, for the terminating zero.
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, bytes.size() + 1)) {
      if (auto* target = static_cast<char*>(::GlobalLock(memory))) {
        std::copy(bytes.begin(), bytes.end(), target);
        target[bytes.size()] = '\0';
        ::GlobalUnlock(memory);
        ::EmptyClipboard();
        // Once SetClipboardData succeeds the clipboard owns the memory, so it is freed here only
        // on failure.
        if (!::SetClipboardData(CF_TEXT, memory)) ::GlobalFree(memory);
      } else {
        ::GlobalFree(memory);
      }
    }
    ::CloseClipboard();
  }
  m_strFormula.Empty();
  m_edFormula.SetWindowText(L"");
}

// ---- the user

BOOL CPickupQuantityDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  // Leaving the formula box evaluates it.
  if (id == IDC_ED_FORMULA && code == EN_KILLFOCUS) {
    Evaluate();
    return TRUE;
  }
  // Not returned, so the notification still reaches the base class.
  if (id == IDC_CB_COMP_NAME && code == CBN_KILLFOCUS) CheckCompName();
  if ((id == IDC_RB_METER || id == IDC_RB_MILLIMETER) && code == BN_CLICKED) {
    // The base handler still sees the click before the new unit is saved.
    CMoxResizeDialog::OnCommand(wParam, lParam);
    OnUnitOrPrecisionChanged();
    return TRUE;
  }
  if (id == IDC_CB_PRECISION && code == CBN_SELCHANGE) {
    OnUnitOrPrecisionChanged();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    if (id == IDC_BTN_CLEAR) {
      // Reads first so the other fields keep their typed values through UpdateData(FALSE).
      UpdateData(TRUE);
      m_strFormula.Empty();
      m_strResult.Empty();
      m_strResultReason.Empty();
      UpdateData(FALSE);
      return TRUE;
    }
    if (id == IDC_BTN_CATALOG_PIN) {
      m_bCatalogPinned = !m_bCatalogPinned;
      // Finds the pin button SetupButtons stored under this id.
      CButtonST* pin = m_buttons[IDC_BTN_CATALOG_PIN];
      pin->SetIcon(m_bCatalogPinned ? IDI_CATALOG_HIDDEN : IDI_CATALOG_PINNED);
      pin->SetTooltipText(m_bCatalogPinned ? kCatalogHiddenTip : kCatalogPinnedTip);
      return TRUE;
    }
    // Any other click on a command-table button is sent to the host.
    if (const CCommandDescriptor* command = m_commandButtons.CommandOf(id)) {
      SendCommand(*command);
      return TRUE;
    }
  }
  return CMoxResizeDialog::OnCommand(wParam, lParam);
}

void CPickupQuantityDlg::SendCommand(const CCommandDescriptor& command) {
  // The host's answer to a command of another module (the layer tools) shows in the panel: that
  // module may not be loaded.
  if (!command.IsRegisteredHere()) {
    // Kept in upper case, so OnUnknownCommand can match the host's report whatever its case.
    CString name = command.GetLocalName();
    name.MakeUpper();
    m_sentOtherModuleCommands.insert(std::wstring(name.GetString()));
  }
  command.SendToHost();
}

void CPickupQuantityDlg::CHostCommandWatcher::unknownCommand(const ACHAR* cmdStr, AcDbVoidPtrArray*) {
  // A null command string is ignored.
  if (cmdStr) m_pPanel->OnUnknownCommand(cmdStr);
}

// Only commands this panel sent to another module are reported, each once: the entry is erased on
// a match, so a later unknown command of that name is reported only if it is sent again.
void CPickupQuantityDlg::OnUnknownCommand(const CString& strCommand) {
  CString upper = strCommand;
  upper.MakeUpper();
  auto it = m_sentOtherModuleCommands.find(std::wstring(upper.GetString()));
  if (it == m_sentOtherModuleCommands.end()) return;
  m_sentOtherModuleCommands.erase(it);
  // In the host's own words.
  m_strHostMessage.Format(L"未知命令“%s”。按 F1 查看帮助。", strCommand.GetString());
  CRect anchor;
  // The tip goes under the layer on-all button, or under the panel when that button is not found.
  if (CWnd* button = GetDlgItem(IDC_BTN_LAYER_ON_ALL))
    button->GetWindowRect(&anchor);
  else
    GetWindowRect(&anchor);
  m_tipHost.SetTipText(L"", m_strHostMessage);
  m_tipHost.SetTipColors(::GetSysColor(COLOR_INFOBK), RGB(255, 0, 0));
  m_tipHost.ShowTipWindow(CPoint(anchor.left, anchor.bottom + 2), TWS_XT_DROPSHADOW, 0, 5000);
}

// Unit and precision go to the catalogue at once; a failed save shows a message but leaves the new
// values set in the catalogue.
void CPickupQuantityDlg::OnUnitOrPrecisionChanged() {
  UpdateData(TRUE);
  CCompInfoData& catalog = CCompInfoData::GetSingleton();
  catalog.SetUnitType(static_cast<KTN::UnitType>(m_nUnit));
  catalog.SetPrec(static_cast<UINT>(GetPrecision()));
  TCHAR error[260] = L"";
  if (!catalog.Save(error)) AfxMessageBox(L"保存数据失败！");
}

BOOL CPickupQuantityDlg::PreTranslateMessage(MSG* pMsg) {
  // Only messages to the formula edit are intercepted; the null check stops a null hwnd from
  // matching an edit not yet created.
  if (pMsg->hwnd == m_edFormula.GetSafeHwnd() && pMsg->hwnd) {
    if (pMsg->message == WM_LBUTTONDBLCLK) {
      MoveFormulaToClipboard();
      return TRUE;
    }
    // F5 and F6 are consumed here, so the edit never sees them.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_F5 || pMsg->wParam == VK_F6)) {
      OnFormulaKey(static_cast<UINT>(pMsg->wParam));
      return TRUE;
    }
  }
  return CMoxResizeDialog::PreTranslateMessage(pMsg);
}

void CPickupQuantityDlg::OnFormulaKey(UINT nKey) {
  CString text = GetFormula();
  int caret = 0;
  // F5 appends an empty pair of parentheses with the caret between them ("1+2" becomes "1+2()",
  // caret at 4); F6 wraps the whole formula ("1+2" becomes "(1+2)", caret at 5, its end).
  if (nKey == VK_F5) {
    text += L"()";
    caret = text.GetLength() - 1;
  } else {
    text = L"(" + text + L")";
    caret = text.GetLength();
  }
  m_edFormula.SetWindowText(text);
  m_edFormula.SetSel(caret, caret);
  // Keeps the caret visible when the text is wider than the box.
  m_edFormula.SendMessage(EM_SCROLLCARET);
}

LRESULT CPickupQuantityDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAcadKeepFocus) return TRUE;
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}

HBRUSH CPickupQuantityDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CMoxResizeDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // Only the result box, and only while it holds TakeoffFormula::kError, gets red bold text; the
  // base class's brush is returned unchanged.
  if (pWnd && pWnd->GetSafeHwnd() == m_edResult.GetSafeHwnd() && GetResult() == TakeoffFormula::kError) {
    pDC->SetTextColor(RGB(255, 0, 0));
    if (m_fontBold.GetSafeHandle()) pDC->SelectObject(&m_fontBold);
  }
  return brush;
}

void CPickupQuantityDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // The low four bits of a system command id are used by the system, so they are masked before
  // comparing.
  if ((nID & 0xFFF0) == SC_CONTEXTHELP) {
    // The question-and-answer window on the question page of the product's web service.
    ++m_nHelpRequests;
    const CString url = CAskBarHtmlView::GetAskHomeURL();
    if (!url.IsEmpty()) SharedkitUtils::ShowAskBarDlgAndGotoURL(url);
    return;
  }
  CMoxResizeDialog::OnSysCommand(nID, lParam);
}

// Enter leaves the panel as it is; Esc and the close button hide it.
void CPickupQuantityDlg::OnOK() {}

void CPickupQuantityDlg::OnCancel() { ShowWindow(SW_HIDE); }

void CPickupQuantityDlg::OnDestroy() {
  // The reactor is removed before the window goes, since PostNcDestroy may delete the panel, and
  // with it m_watcher, right after.
  if (m_bWatching && acedEditor) acedEditor->removeReactor(&m_watcher);
  m_bWatching = false;
  if (m_tipHost.GetSafeHwnd()) m_tipHost.DestroyWindow();
  CMoxResizeDialog::OnDestroy();
}
