/*
 * Joins the dialog class with the resize engine: the constructor loads the module's dialog icon,
 * OnInitDialog sets that icon and starts the engine, and OnSize and OnGetMinMaxInfo hand layout
 * work to it. BeginEditorCommand and CompleteEditorCommand form a pair around work the user does
 * in the parent window. The first hides the dialog and gives focus and input back to the parent.
 * The second undoes that, and only if the first ran. m_bModeless picks the path each of them
 * takes, and DoModal clears it. On destroy the placement is saved when a section name is set.
 */
#include "MoxResizeDialog.h"

#include "CtlkitModule.h"

#include <ui/FrameWnd.h>
#include <ui/PaintDC.h>
#include <ui/WinApp.h>
#include <win/Shell.h>

CMoxResizeDialog::CMoxResizeDialog(UINT templateId, CWnd* parent, UINT options)
    : CDialog(templateId, parent), CMoxResize(this, options), m_nTemplateId(templateId) {
  // MAKEINTRESOURCEW turns the numeric id into the pseudo-name that AfxFindResourceHandle and
  // LoadIconW expect, so the icon is taken from whichever loaded module holds that group icon.
  LPCWSTR name = MAKEINTRESOURCEW(CtlkitModule::kDialogIconId);
  m_hIcon = ::LoadIconW(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

CMoxResizeDialog::~CMoxResizeDialog() {
  // the engine's items refer to child windows: drop them before the dialog goes
  RemoveAllControls();
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

INT_PTR CMoxResizeDialog::DoModal() {
  m_bModeless = false;
  return CDialog::DoModal();
}

void CMoxResizeDialog::DoDataExchange(CDataExchange*) {}

BOOL CMoxResizeDialog::OnInitDialog() {
  // A dialog without WS_THICKFRAME gets no size gripper; the flag is set before Init runs.
  if (!(GetStyle() & WS_THICKFRAME)) SetFlag(ResizeNoGripper);
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  CDialog::OnInitDialog();
  Init();
  // TRUE is returned whatever the base returned, so Windows still puts focus on the first control.
  return TRUE;
}

void CMoxResizeDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  Size();
}

void CMoxResizeDialog::OnGetMinMaxInfo(MINMAXINFO* mmi) { GetMinMaxInfo(mmi); }

void CMoxResizeDialog::OnDestroy() {
  if (!m_strPlacementSection.IsEmpty()) SavePlacement(m_strPlacementSection);
  CDialog::OnDestroy();
}

void CMoxResizeDialog::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  // While minimized the icon is drawn by hand: the background is erased through WM_ICONERASEBKGND,
  // then the icon is centred; a 36-pixel-wide client with a 32-pixel icon gives x = (36 - 32 + 1)
  // / 2 = 2.
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  CRect rc;
  GetClientRect(&rc);
  int x = (rc.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  int y = (rc.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

// The same icon is shown as the cursor while the minimized window is dragged.
HCURSOR CMoxResizeDialog::OnQueryDragIcon() { return m_hIcon; }

void CMoxResizeDialog::BeginEditorCommand() {
  m_bEditorCommandActive = true;
  ShowWindow(SW_HIDE);
  CWnd* parent = GetParent();
  // A modeless dialog never disabled its parent, so only focus, activation and a repaint are
  // handed over.
  if (m_bModeless) {
    if (parent) {
      parent->SetFocus();
      parent->SetActiveWindow();
      parent->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return;
  }
  // the modal loop disabled the parent and the host frame: hand them back
  if (parent) {
    parent->EnableWindow(TRUE);
    parent->SetFocus();
  }
  // Parent and frame may each be null and are then skipped.
  if (CFrameWnd* frame = GetTopLevelFrame()) {
    frame->EnableWindow(TRUE);
    frame->SetFocus();
  }
}

void CMoxResizeDialog::CompleteEditorCommand() {
  // Does nothing unless BeginEditorCommand ran and no earlier call has already ended it.
  if (!m_bEditorCommandActive) return;
  if (m_bModeless) {
    SetActiveWindow();
    ShowWindow(SW_SHOW);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  } else {
    ShowWindow(SW_SHOW);
    // A modal dialog disables parent and frame again, restoring the state that BeginEditorCommand
    // lifted, and the dialog itself is re-enabled.
    if (CWnd* parent = GetParent()) parent->EnableWindow(FALSE);
    if (CFrameWnd* frame = GetTopLevelFrame()) frame->EnableWindow(FALSE);
    EnableWindow(TRUE);
  }
  SetFocus();
  m_bEditorCommandActive = false;
}

bool CMoxResizeDialog::GotoURL(LPCWSTR address, int showCommand, LPCWSTR parameters, LPCWSTR folder) {
  if (!address || !*address) return false;
  HINSTANCE r = ::ShellExecuteW(nullptr, L"open", address, parameters, folder, showCommand);
  // A null or empty address returns false without calling the shell; ShellExecuteW signals success
  // with a value above 32.
  return reinterpret_cast<INT_PTR>(r) > 32;
}
