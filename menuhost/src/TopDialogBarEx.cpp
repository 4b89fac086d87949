/*
 * Docks a fixed-size dialog bar along the top of the host frame and keeps the inner dialog m_inner
 * centred in it, sizing the bar from m_inner's bar width and height. CreateTopBar makes the bar
 * and then the inner dialog while this module's resource handle is pushed, so both dialog
 * templates load from here. The handle is popped on success and on failure alike.
 */
#include "TopDialogBarEx.h"

#include <ui/FrameWnd.h>

#include "MenuhostResource.h"
#include "MenuhostResources.h"
#include "TopToolbarData.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"

template class CSingleton<CTopDialogBarEx>;

CTopDialogBarEx::~CTopDialogBarEx() {
  if (GetSafeHwnd()) DestroyWindow();
}

int CTopDialogBarEx::CreateTopBar() {
  CFrameWnd* frame = acedGetAcadFrame();
  const CString strTitle = CTopToolbarData::GetSingleton().GetToolbarName();
  acDocManager->pushResourceHandle(MenuhostResources::Handle());
  const bool created = frame &&
                       Create(frame, IDD_TOPBAR, CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                              AFX_IDW_DIALOGBAR) &&
                       CreateInner();
  if (!created) {
    // A bar made without its inner dialog is taken down again before 0 is returned.
    if (GetSafeHwnd()) CDialogBar::DestroyWindow();
    acutPrintf(L"\n 创建对话框工具条失败!");
    acDocManager->popResourceHandle();
    return 0;
  }
  EnableDocking(CBRS_ALIGN_TOP);
  SetWindowText(strTitle);
  frame->DockControlBar(this);
  frame->RecalcLayout();
  m_bCreated = true;
  acDocManager->popResourceHandle();
  return 1;
}

bool CTopDialogBarEx::CreateInner() {
  if (!m_inner.Create(IDD_TOPBAR_INNER, this)) return false;
  CRect client;
  GetClientRect(&client);
  m_inner.MoveWindow(client.left + 20, client.top, client.Width(), client.Height());
  m_inner.ShowWindow(SW_SHOW);
  return true;
}

void CTopDialogBarEx::OnSize(UINT nType, int cx, int cy) {
  CDialogBar::OnSize(nType, cx, cy);
  if (!m_inner.GetSafeHwnd()) return;
  CRect rect;
  m_inner.GetWindowRect(&rect);
  ScreenToClient(&rect);
  // The inner dialog is centred vertically and never placed above the top edge.
  const int top = (cy - m_inner.GetBarHeight()) / 2;
  m_inner.MoveWindow(rect.left, std::max(top, 0), m_inner.GetBarWidth(), m_inner.GetBarHeight(), FALSE);
}

CSize CTopDialogBarEx::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // A horizontal bar leaves 30 pixels beyond the inner width.
  if (bHorz) return CSize(m_inner.GetBarWidth() + 30, m_inner.GetBarHeight());
  return CSize(m_sizeDefault.cx, m_inner.GetBarHeight());
}

BOOL CTopDialogBarEx::DestroyWindow() {
  if (m_inner.GetSafeHwnd()) m_inner.DestroyWindow();
  m_bCreated = false;
  if (!GetSafeHwnd()) return FALSE;
  return CDialogBar::DestroyWindow();
}
