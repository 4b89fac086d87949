/*
 * Lets a dialog move and stretch registered child controls as it is resized, draw a size grip, and
 * restore its last size. SetControlInfo records controls with flags. OnSize applies the change
 * from the previous client size, kept in m_nLastCx/m_nLastCy, to each recorded control. OnCreate
 * records the created window size, which OnGetMinMaxInfo then enforces as the minimum. When
 * m_bRememberSize is set, LoadPrvPostion reads and OnDestroy writes CX/CY under a profile section
 * named after the template id.
 */
#include "ResizingDialog.h"

#include <ui/PaintDC.h>
#include <ui/WinApp.h>

namespace {

// The size gripper's square in the bottom-right corner of a rectangle.
CRect GripperOf(const CRect& r) {
  // A square the size of the system scroll-bar metrics; a 400x300 client with 17-pixel metrics
  // gives (383,283)-(400,300).
  return CRect(r.right - ::GetSystemMetrics(SM_CXHSCROLL), r.bottom - ::GetSystemMetrics(SM_CYVSCROLL), r.right,
               r.bottom);
}

}  // namespace

CResizingDialog::CResizingDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_nTemplateId(nIDTemplate) {}

CResizingDialog::~CResizingDialog() = default;

void CResizingDialog::SetControlInfo(CWnd* pWnd, WORD wFlags) {
  // Zero flags would be skipped by OnSize anyway, so they are not stored.
  if (!wFlags) return;
  stuCtlInfo info;
  info.pWnd = pWnd;
  info.wFlags = wFlags;
  m_arrCtlInfo.Add(info);
}

void CResizingDialog::SetControlInfo(WORD wCtrlId, WORD wFlags) {
  if (!wFlags) return;
  HWND child = ::GetDlgItem(m_hWnd, wCtrlId);
  // Before the dialog window exists, or for an unknown id, no child is found and nothing is
  // recorded.
  if (!child) return;
  SetControlInfo(CWnd::FromHandle(child), wFlags);
}

// The section is the template id in lowercase hex, e.g. 130 gives "82".
void CResizingDialog::GetDialogProfileEntry(CString& strSection) { strSection.Format(L"%x", m_nTemplateId); }

void CResizingDialog::LoadPrvPostion() {
  if (!m_bRememberSize) return;
  CWinApp* app = AfxGetApp();
  if (!app) return;
  CString section;
  GetDialogProfileEntry(section);
  int cx = static_cast<int>(app->GetProfileInt(section, L"CX", 0));
  int cy = static_cast<int>(app->GetProfileInt(section, L"CY", 0));
  // A stored zero in either direction means no saved size; only the size changes, not the position
  // or z-order.
  if (cx && cy) SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CResizingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  return FALSE;
}

int CResizingDialog::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  CRect r;
  GetWindowRect(&r);
  // The window size at creation becomes the smallest size the user can drag to.
  m_nMinWidth = r.Width();
  m_nMinHeight = r.Height();
  return 0;
}

void CResizingDialog::OnGetMinMaxInfo(MINMAXINFO* mmi) {
  if (!m_nMinWidth) {
    CDialog::OnGetMinMaxInfo(mmi);
    return;
  }
  mmi->ptMinTrackSize.x = m_nMinWidth;
  mmi->ptMinTrackSize.y = m_nMinHeight;
}

void CResizingDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Minimized sizes are not recorded, so the next restore measures from the last normal size.
  if (type == SIZE_MINIMIZED) return;
  int dx = cx - m_nLastCx, dy = cy - m_nLastCy;
  // The first OnSize after creation only records a baseline. Growing from 400x300 to 450x280 gives
  // dx=50, dy=-20: stretch-right controls widen by 50, move-down controls rise by 20.
  if (m_nLastCx || m_nLastCy) {
    m_bSized = TRUE;
    for (INT_PTR i = 0; i < m_arrCtlInfo.GetSize(); ++i) {
      const stuCtlInfo& info = m_arrCtlInfo[i];
      if (!info.wFlags || !info.pWnd || !::IsWindow(info.pWnd->m_hWnd)) continue;
      CRect r;
      info.pWnd->GetWindowRect(&r);
      ScreenToClient(&r);
      // Stretch wins over move when both are set for one axis.
      if (info.wFlags & kStretchRight)
        r.right += dx;
      else if (info.wFlags & kMoveRight)
        r.OffsetRect(dx, 0);
      if (info.wFlags & kStretchDown)
        r.bottom += dy;
      else if (info.wFlags & kMoveDown)
        r.OffsetRect(0, dy);
      info.pWnd->MoveWindow(&r, TRUE);
    }
  }
  m_nLastCx = cx;
  m_nLastCy = cy;
  // Erases the grip where it was last painted.
  if (m_bShowGripper) InvalidateRect(&m_rcGripper, TRUE);
}

void CResizingDialog::OnPaint() {
  CPaintDC dc(this);
  if (!m_bShowGripper) return;
  CRect client;
  GetClientRect(&client);
  CRect grip = GripperOf(client);
  m_rcGripper = grip;
  dc.DrawFrameControl(&grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

LRESULT CResizingDialog::OnNcHitTest(CPoint point) {
  LRESULT hit = CDialog::OnNcHitTest(point);
  if (hit != HTCLIENT || !m_bShowGripper) return hit;
  CRect r;
  GetWindowRect(&r);
  // A point over the grip reports the bottom-right border, so the system drags the window size
  // from there.
  return GripperOf(r).PtInRect(point) ? HTBOTTOMRIGHT : hit;
}

void CResizingDialog::OnDestroy() {
  // Saves only after a real resize, as the outer window size, which is what SetWindowPos takes in
  // LoadPrvPostion.
  if (m_bRememberSize && m_bSized && (m_nLastCx || m_nLastCy)) {
    if (CWinApp* app = AfxGetApp()) {
      CString section;
      GetDialogProfileEntry(section);
      CRect r;
      GetWindowRect(&r);
      app->WriteProfileInt(section, L"CX", r.Width());
      app->WriteProfileInt(section, L"CY", r.Height());
    }
  }
  // Zeroed so a later creation starts with a fresh baseline and minimum.
  m_nMinWidth = m_nMinHeight = m_nLastCx = m_nLastCy = 0;
  m_bSized = FALSE;
  CDialog::OnDestroy();
}
