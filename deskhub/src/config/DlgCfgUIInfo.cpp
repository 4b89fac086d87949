/*
 * Fills the configuration dialog's page list from the extension manager and turns the checked rows
 * back into page-list text. OnInitDialog subclasses the list and the five skinned buttons, adds
 * one checked-or-not row per listable panel-library window, and lays the controls out. Layout runs
 * again on each WM_SIZE. The check buttons act in OnCommand. SaveSettings reads the rows that OnOK
 * of the owning dialog then stores.
 */
#include "config/DlgCfgUIInfo.h"

#include "DeskhubResource.h"
#include "config/ClientSettings.h"
#include "extensions/UIExtensionMgr.h"
#include "skin/BackDC.h"
#include "skin/MemoryDC.h"

#include <PageMessages.h>

#include <ui/CommCtrl.h>

namespace {

const UINT kButtonIds[CDlgCfgUIInfo::kButtonCount] = {IDC_SELECT_ALL, IDC_SELECT_NONE, IDC_INVERT, IDC_MOVE_UP,
                                                      IDC_MOVE_DOWN};
constexpr int kMargin = 10;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 10;

}  // namespace

CDlgCfgUIInfo::CDlgCfgUIInfo(CUIExtensionMgr* manager) : CDlgNoCancel<CDialog>(IDD_CFG_UIINFO), m_pManager(manager) {}

BOOL CDlgCfgUIInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_PAGE_LIST, this);
  for (int i = 0; i < kButtonCount; ++i) {
    CMyButton& button = m_buttons[i];
    button.SubclassDlgItem(kButtonIds[i], this);
    button.m_strImage = kButtonImage;
    button.m_nFrames = 4;
    button.m_clrText = 0xFF000000;
    button.SendMessage(WM_SKIN_CHANGED, 0, 0);
  }
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
  m_list.InsertColumn(0, L"页面名称", LVCFMT_LEFT, 200);
  m_list.InsertColumn(1, L"模块名称", LVCFMT_LEFT, 200);
  int total = m_pManager ? m_pManager->GetWindowCount() : 0;
  for (int n = 0; n < total; ++n) {
    CString key;
    IUIExtensionWindow* window = m_pManager->GetWindowByIndex(n, key);
    // Only windows of the panel library get rows; column 1 keeps the library key, which
    // SaveSettings saves as each page's library.
    if (!window || !CUIExtensionMgr::IsSameLibrary(key, CClientSettings::kPanelLibrary)) continue;
    // A page whose name holds a separator of the page list could never be
    // saved or shown: it is not offered.
    CString name = window->GetName();
    if (!CClientSettings::IsListableName(name)) continue;
    int row = m_list.InsertItem(m_list.GetItemCount(), name);
    m_list.SetItemText(row, 1, key);
    // The initial check mirrors whether the manager displays the window now.
    m_list.SetCheck(row, m_pManager->IsDisplayed(window));
  }
  CRect client;
  GetClientRect(&client);
  Layout(client.Width(), client.Height());
  return TRUE;
}

void CDlgCfgUIInfo::Layout(int cx, int cy) {
  // Does nothing until OnInitDialog has subclassed the list, so an earlier WM_SIZE is harmless.
  if (!m_list.GetSafeHwnd()) return;
  // Example for a 400 by 300 client: buttons sit at y 266 and x 10, 100, 190, 280 and 370, and the
  // list fills (10, 10) at 380 by 246.
  int buttonTop = cy - kMargin - kButtonHeight;
  m_list.MoveWindow(kMargin, kMargin, cx - 2 * kMargin, buttonTop - 2 * kMargin, FALSE);
  for (int i = 0; i < kButtonCount; ++i)
    m_buttons[i].MoveWindow(kMargin + i * (kButtonWidth + kButtonGap), buttonTop, kButtonWidth, kButtonHeight, FALSE);
  Invalidate();
}

void CDlgCfgUIInfo::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  Layout(cx, cy);
}

BOOL CDlgCfgUIInfo::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (id == IDC_SELECT_ALL || id == IDC_SELECT_NONE || id == IDC_INVERT) {
    for (int row = 0; row < m_list.GetItemCount(); ++row)
      m_list.SetCheck(row, id == IDC_SELECT_ALL ? TRUE : id == IDC_SELECT_NONE ? FALSE : !m_list.GetCheck(row));
    return TRUE;
  }
  if (id == IDC_MOVE_UP || id == IDC_MOVE_DOWN) return TRUE;  // the list keeps the specialties' order
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgCfgUIInfo::OnEraseBkgnd(CDC* dc) {
  // The dialog's own erase is replaced by the parent's background, and TRUE stops the default
  // erase.
  CMemoryDC memory(dc, RECT{0, 0, 0, 0});
  DrawParentBackground(memory.GetSafeHdc(), m_hWnd);
  return TRUE;
}

LRESULT CDlgCfgUIInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SKIN_CHANGED) {
    for (CMyButton& button : m_buttons)
      if (button.GetSafeHwnd()) button.SendMessage(WM_SKIN_CHANGED, 0, 0);
    Invalidate();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CDlgCfgUIInfo::SaveSettings() {
  CStringArray pages, libraries;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (!m_list.GetCheck(row)) continue;
    pages.Add(m_list.GetItemText(row, 0));
    libraries.Add(m_list.GetItemText(row, 1));
  }
  // Rows keep list order, and pages[i] pairs with libraries[i].
  m_strPageList = CClientSettings::BuildPageList(pages, libraries);
  return TRUE;
}
