#include "PickupQuantityDlg.h"

#include <algorithm>

#include <ui/DC.h>
#include <ui/DataExchange.h>
#include <ui/FrameWnd.h>
#include <ui/GlobalMemory.h>
#include <ui/WinHelp.h>

#include <win/CodePage.h>
#include <win/MessageBox.h>

#include "AcUiUtils.h"
#include "AskBarHtmlView.h"
#include "SharedkitUtils.h"
#include "CompInfoData.h"
#include "TakeoffFormula.h"
#include "TakeoffResource.h"
#include "TakeoffResources.h"
#include "TakeoffWindows.h"
#include "cad/AcApDocManager.h"

#ifndef VK_F5
#define VK_F5 0x74
#endif
#ifndef VK_F6
#define VK_F6 0x75
#endif

namespace {

// The host's keep-focus message: a window that answers it keeps the focus while the user works in
// the drawing.
const UINT kAcadKeepFocus = 0x7101;
const int kDefaultDecimals = 3;

CPickupQuantityDlg* g_panel = nullptr;

struct ButtonDef {
  UINT id;
  int icon;
  const wchar_t* tip;
  const wchar_t* command;  // null: the panel acts itself
  bool selectsFirst;       // the command starts by selecting in the drawing
};

const ButtonDef kButtons[] = {
    {IDC_BTN_LG, IDI_POINT_COUNT, L"量取个数。", L"KTN_LG", false},
    {IDC_BTN_XG, IDI_SELECT_BLOCKS, L"选择图块，拾取个数。", L"KTN_XG", false},
    {IDC_BTN_SG, IDI_SAMPLE_BLOCKS, L"筛选图块，统计个数。", L"KTN_SG", false},
    {IDC_BTN_ST, IDI_SAMPLE_TEXTS, L"筛选内容相同的文字，统计个数。", L"KTN_ST", false},
    {IDC_BTN_LC, IDI_HORIZONTAL_LINE, L"量取水平线长度。", L"KTN_LC", false},
    {IDC_BTN_LS, IDI_VERTICAL_LINE, L"量取竖线长度。", L"KTN_LS", false},
    {IDC_BTN_XC, IDI_SELECT_CURVES, L"选择直线、圆弧、多段线等，拾取长度。", L"KTN_XC", false},
    {IDC_BTN_SC, IDI_SAMPLE_CURVES, L"筛选直线、圆弧、多段线等，统计长度。", L"KTN_SC", false},
    {IDC_BTN_LM, IDI_POLYGON_AREA, L"量取任意多边形面积。", L"KTN_LM", false},
    {IDC_BTN_LR, IDI_RECTANGLE_AREA, L"量取矩形面积。", L"KTN_LR", false},
    {IDC_BTN_XM, IDI_INNER_POINT_AREA, L"拾取封闭区域内部点，计算面积。", L"KTN_XM", false},
    {IDC_BTN_SM, IDI_SELECT_AREA, L"选择图案填充或组成封闭区域的对象，计算面积。", L"KTN_SM", false},
    {IDC_BTN_LAYER_ON_ALL, IDI_LAYER_ON_ALL, L"打开所有图层。", L"KTN_QKTC", false},
    {IDC_BTN_LAYER_ISOLATE, IDI_LAYER_ISOLATE, L"选择对象，关闭所有未选择对象所在图层。", L"KTN_GLTC", true},
    {IDC_BTN_LAYER_OFF, IDI_LAYER_OFF, L"选择对象，关闭所在图层。", L"KTN_GBTC", true},
    {IDC_BTN_LAYER_SELECT, IDI_LAYER_SELECT, L"选择对象，选中所在图层上的所有对象。", L"KTN_TCTY", true},
    {IDC_BTN_CLEAR, IDI_CLEAR, L"清空当前数据。", nullptr, false},
    {IDC_BTN_DEFINE, IDI_DEFINE, L"定义构件属性。", L"KTN_GJDY", false},
    {IDC_BTN_CHECK, IDI_CHECK, L"核查图面上的所有构件，并可将构件工程量导出到Excel。", L"KTN_GJHC", false},
    {IDC_BTN_ADD_TO_TABLE, IDI_ADD_TO_TABLE, L"将当前数据添加到工程量表格。", nullptr, false},
};

const wchar_t* const kLayerCommands[] = {L"KTN_QKTC", L"KTN_GLTC", L"KTN_GBTC", L"KTN_TCTY"};

const wchar_t* const kCatalogPinnedTip = L"固定目录选择窗口。";
const wchar_t* const kCatalogHiddenTip = L"隐藏目录选择窗口。";

}  // namespace

// ---- the single panel

CPickupQuantityDlg* CPickupQuantityDlg::GetPanel() {
  if (g_panel) return g_panel;
  CWnd* frame = acedGetAcadFrame();
  if (!frame || !acDocManager) return nullptr;
  g_panel = TakeoffWindows::CreateHidden<CPickupQuantityDlg>(frame);
  if (g_panel) TakeoffPanel::Install(g_panel);
  return g_panel;
}

bool CPickupQuantityDlg::HasPanel() { return g_panel != nullptr; }

void CPickupQuantityDlg::DestroyPanel() {
  if (g_panel && g_panel->GetSafeHwnd()) g_panel->DestroyWindow();
}

std::map<int, CString>& CPickupQuantityDlg::RememberedNames() {
  static std::map<int, CString> names;
  return names;
}

CPickupQuantityDlg::CPickupQuantityDlg(CWnd* pParent) : CMoxResizeDialog(IDD, pParent, 0) {
  m_nUnit = static_cast<int>(CCompInfoData::GetSingleton().GetUnitType());
}

CPickupQuantityDlg::~CPickupQuantityDlg() {
  for (auto& [id, button] : m_buttons) delete button;
}

void CPickupQuantityDlg::PostNcDestroy() {
  CMoxResizeDialog::PostNcDestroy();
  if (g_panel != this) return;  // never handed out: its maker deletes it
  g_panel = nullptr;
  if (TakeoffPanel::Exists() && TakeoffPanel::Get() == this) TakeoffPanel::Install(nullptr);
  delete this;
}

// ---- initialisation

BOOL CPickupQuantityDlg::OnInitDialog() {
  CMoxResizeDialog::OnInitDialog();
  SetupButtons();

  for (const wchar_t* op : {L"+", L"-", L"*", L"/"}) m_cbOperator.AddString(op);
  m_cbOperator.SetCurSel(0);
  for (int i = 1; i <= 10; ++i) {
    CString n;
    n.Format(L"%d", i);
    m_cbMultiplier.AddString(n);
  }
  m_cbMultiplier.SetCurSel(0);
  for (const wchar_t* prec : {L"0", L"0.0", L"0.00", L"0.000"}) m_cbPrecision.AddString(prec);
  m_cbPrecision.SetCurSel(static_cast<int>(CCompInfoData::GetSingleton().GetPrec()));

  if (CFont* font = GetFont()) {
    LOGFONTW lf{};
    font->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
  }
  m_tipHost.Create(this);

  if (acedEditor) {
    acedEditor->addReactor(&m_watcher);
    m_bWatching = true;
  }

  // The formula, the result and the name box widen with the panel.
  SetResize(IDC_ED_FORMULA, 0, 0, 1, 1);
  SetResize(IDC_ED_RESULT, 0, 1, 1, 1);
  SetResize(IDC_CB_COMP_NAME, 0, 1, 1, 1);
  AutoLoadPlacement(L"CPickupQuantityDlg_New_3");

  SetCompType(KTN::CompTypePoint);
  UpdateData(FALSE);
  return TRUE;
}

void CPickupQuantityDlg::SetupButtons() {
  for (const ButtonDef& def : kButtons) {
    auto* button = new CButtonST;
    button->SubclassDlgItem(def.id, this);
    button->SetIcon(def.icon);
    button->SetTooltipText(def.tip);
    m_buttons[def.id] = button;
  }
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
  DDX_Radio(pDX, IDC_RB_METER, m_nUnit);
}

// ---- what the commands ask

void CPickupQuantityDlg::SyncFromCatalog() {
  UpdateData(TRUE);
  const CCompInfoData& catalog = CCompInfoData::GetSingleton();
  m_nUnit = static_cast<int>(catalog.GetUnitType());
  m_cbPrecision.SetCurSel(static_cast<int>(catalog.GetPrec()));
  UpdateData(FALSE);
}

void CPickupQuantityDlg::SetCompType(KTN::CompType eType) {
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
  if (remembered.IsEmpty() && names.GetSize() > 0)
    m_cbCompName.SetCurSel(0);
  else
    m_cbCompName.SetWindowText(remembered);
}

void CPickupQuantityDlg::EnableUnits(bool bEnable) {
  for (UINT id : {IDC_RB_METER, IDC_RB_MILLIMETER})
    if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(bEnable ? TRUE : FALSE);
}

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
  return sel >= 0 ? sel : kDefaultDecimals;
}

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
  UpdateData(TRUE);
  // Lines are stored in millimetres and shown in the chosen unit.
  const double shown = (eType == KTN::CompTypeLine && m_nUnit == KTN::UnitMeter) ? dQuantity / 1000.0 : dQuantity;
  m_strFormula +=
      TakeoffFormula::MakeTerm(m_strFormula.IsEmpty(), GetOperator(), shown, GetPrecision(), GetMultiplier());
  m_strResult = TakeoffFormula::Evaluate(m_strFormula, GetPrecision());
  UpdateData(FALSE);
}

void CPickupQuantityDlg::Evaluate() {
  UpdateData(TRUE);
  m_strResult = TakeoffFormula::Evaluate(m_strFormula, GetPrecision());
  UpdateData(FALSE);
}

void CPickupQuantityDlg::MoveFormulaToClipboard() {
  const CString formula = GetFormula();
  if (::OpenClipboard(m_hWnd)) {
    const std::string bytes = CodePage::ToAnsi(formula.GetString());
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, bytes.size() + 1)) {
      if (auto* target = static_cast<char*>(::GlobalLock(memory))) {
        std::copy(bytes.begin(), bytes.end(), target);
        target[bytes.size()] = '\0';
        ::GlobalUnlock(memory);
        ::EmptyClipboard();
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
  if (id == IDC_ED_FORMULA && code == EN_KILLFOCUS) {
    Evaluate();
    return TRUE;
  }
  if ((id == IDC_RB_METER || id == IDC_RB_MILLIMETER) && code == BN_CLICKED) {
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
      UpdateData(TRUE);
      m_strFormula.Empty();
      m_strResult.Empty();
      UpdateData(FALSE);
      return TRUE;
    }
    if (id == IDC_BTN_CATALOG_PIN) {
      m_bCatalogPinned = !m_bCatalogPinned;
      CButtonST* pin = m_buttons[IDC_BTN_CATALOG_PIN];
      pin->SetIcon(m_bCatalogPinned ? IDI_CATALOG_HIDDEN : IDI_CATALOG_PINNED);
      pin->SetTooltipText(m_bCatalogPinned ? kCatalogHiddenTip : kCatalogPinnedTip);
      return TRUE;
    }
    for (const ButtonDef& def : kButtons) {
      if (def.id != id || !def.command) continue;
      SendCommand(def.command);
      if (def.selectsFirst)
        if (CWnd* view = acedGetAcadDwgView()) view->SetFocus();
      return TRUE;
    }
  }
  return CMoxResizeDialog::OnCommand(wParam, lParam);
}

void CPickupQuantityDlg::SendCommand(LPCTSTR lpszCommand) {
  for (const wchar_t* layer : kLayerCommands)
    if (wcscmp(layer, lpszCommand) == 0) m_sentLayerCommands.insert(layer);
  AcUiUtils::RunCommand(lpszCommand);
}

void CPickupQuantityDlg::CHostCommandWatcher::unknownCommand(const ACHAR* cmdStr, AcDbVoidPtrArray*) {
  if (cmdStr) m_pPanel->OnUnknownCommand(cmdStr);
}

void CPickupQuantityDlg::OnUnknownCommand(const CString& strCommand) {
  CString upper = strCommand;
  upper.MakeUpper();
  auto it = m_sentLayerCommands.find(std::wstring(upper.GetString()));
  if (it == m_sentLayerCommands.end()) return;
  m_sentLayerCommands.erase(it);
  // In the host's own words.
  m_strHostMessage.Format(L"未知命令“%s”。按 F1 查看帮助。", strCommand.GetString());
  CRect anchor;
  if (CWnd* button = GetDlgItem(IDC_BTN_LAYER_ON_ALL))
    button->GetWindowRect(&anchor);
  else
    GetWindowRect(&anchor);
  m_tipHost.SetTipText(L"", m_strHostMessage);
  m_tipHost.SetTipColors(::GetSysColor(COLOR_INFOBK), RGB(255, 0, 0));
  m_tipHost.ShowTipWindow(CPoint(anchor.left, anchor.bottom + 2), TWS_XT_DROPSHADOW, 0, 5000);
}

void CPickupQuantityDlg::OnUnitOrPrecisionChanged() {
  UpdateData(TRUE);
  CCompInfoData& catalog = CCompInfoData::GetSingleton();
  catalog.SetUnitType(static_cast<KTN::UnitType>(m_nUnit));
  catalog.SetPrec(static_cast<UINT>(GetPrecision()));
  TCHAR error[260] = L"";
  if (!catalog.Save(error)) AfxMessageBox(L"保存数据失败！");
}

BOOL CPickupQuantityDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd == m_edFormula.GetSafeHwnd() && pMsg->hwnd) {
    if (pMsg->message == WM_LBUTTONDBLCLK) {
      MoveFormulaToClipboard();
      return TRUE;
    }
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
  if (nKey == VK_F5) {
    text += L"()";
    caret = text.GetLength() - 1;
  } else {
    text = L"(" + text + L")";
    caret = text.GetLength();
  }
  m_edFormula.SetWindowText(text);
  m_edFormula.SetSel(caret, caret);
  m_edFormula.SendMessage(EM_SCROLLCARET);
}

LRESULT CPickupQuantityDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAcadKeepFocus) return TRUE;
  return CMoxResizeDialog::WindowProc(message, wParam, lParam);
}

HBRUSH CPickupQuantityDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CMoxResizeDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd && pWnd->GetSafeHwnd() == m_edResult.GetSafeHwnd() && GetResult() == TakeoffFormula::kError) {
    pDC->SetTextColor(RGB(255, 0, 0));
    if (m_fontBold.GetSafeHandle()) pDC->SelectObject(&m_fontBold);
  }
  return brush;
}

void CPickupQuantityDlg::OnSysCommand(UINT nID, LPARAM lParam) {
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
  if (m_bWatching && acedEditor) acedEditor->removeReactor(&m_watcher);
  m_bWatching = false;
  if (m_tipHost.GetSafeHwnd()) m_tipHost.DestroyWindow();
  CMoxResizeDialog::OnDestroy();
}
