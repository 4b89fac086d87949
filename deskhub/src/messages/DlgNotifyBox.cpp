/*
 * Runs a toast's life on two timers. The fade timer raises the layered window's alpha every 100
 * ms, then the countdown timer ticks each second until it posts the close command. Hovering stops
 * both timers and shows the box fully opaque; leaving starts the countdown again. The close
 * command sends SC_CLOSE, and PostNcDestroy hands the box to the manager.
 */
#include "messages/DlgNotifyBox.h"

#include "messages/MessageDrawing.h"
#include "messages/MsgMananger.h"

#include <ui/CommCtrl.h>

CDlgNotifyBox::CDlgNotifyBox(LPCWSTR message, LPCWSTR title, int kind) : CMessageWnd(kind, title, message) {}

int CDlgNotifyBox::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetWindowText(m_strTitle);
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The window is moved to the work area's bottom-right corner before it is first shown.
  MoveWindow(work.right - kWidth, work.bottom - kHeight, kWidth, kHeight, FALSE);
  SetWindowRgn(::CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 9, 9), FALSE);
  PublishBackground(MessageDrawing::kToastFrame);
  m_btnClose.CreateSkinned(L"", WS_CHILD | 0x1000200B, CRect(249, 0, 296, 22), this, kCloseId,
                           L"Common\\sysmenu_close2.png", 4);
  ModifyStyleEx(0, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  m_nAlpha = kFirstAlpha;
  ApplyAlpha();
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  SetTimer(kFadeTimer, 100);
  return 0;
}

void CDlgNotifyBox::ApplyAlpha() { ::SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(m_nAlpha), LWA_ALPHA); }

bool CDlgNotifyBox::MouseIsOnBox() const {
  POINT p;
  ::GetCursorPos(&p);
  CRect r;
  GetWindowRect(&r);
  if (!r.PtInRect(p)) return false;
  HWND under = ::WindowFromPoint(p);
  return under == m_hWnd || under == m_btnClose.GetSafeHwnd();
}

void CDlgNotifyBox::OnTimer(UINT_PTR id) {
  if (id == kFadeTimer) {
    // Starting at 55 in steps of 20, the alpha reaches 255 on the tenth tick. The eleventh tick
    // gives 275, which is clamped to 255, and the countdown starts about 1.1 s after creation.
    m_nAlpha += kAlphaStep;
    if (m_nAlpha >= 256) {
      m_nAlpha = 255;
      ApplyAlpha();
      KillTimer(kFadeTimer);
      m_nSecondsLeft = kSeconds;
      SetTimer(kCountdownTimer, 1000);
    } else {
      ApplyAlpha();
    }
    return;
  }
  if (id == kCountdownTimer) {
    // While the cursor rests on the box or its close button the count keeps refilling, so the full
    // ten seconds start over once the cursor leaves.
    if (MouseIsOnBox()) {
      m_nSecondsLeft = kSeconds;
      return;
    }
    if (--m_nSecondsLeft <= 0) {
      KillTimer(kCountdownTimer);
      PostMessage(WM_COMMAND, kCloseId, 0);
    }
    return;
  }
  CWnd::OnTimer(id);
}

void CDlgNotifyBox::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    // Tracking is requested once per entry; OnMouseLeave clears the flag so the next move requests
    // it again.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_hWnd, 1};
    m_bTracking = ::TrackMouseEvent(&track);
  }
  CWnd::OnMouseMove(flags, point);
}

void CDlgNotifyBox::OnMouseHover(UINT, CPoint) {
  if (m_bHovered) return;
  m_bHovered = TRUE;
  KillTimer(kFadeTimer);
  KillTimer(kCountdownTimer);
  m_nAlpha = 255;
  ApplyAlpha();
}

void CDlgNotifyBox::OnMouseLeave() {
  m_bTracking = FALSE;
  if (!m_bHovered) return;
  m_bHovered = FALSE;
  m_nSecondsLeft = kSeconds;
  SetTimer(kCountdownTimer, 1000);
}

BOOL CDlgNotifyBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCloseId) {
    KillTimer(kFadeTimer);
    KillTimer(kCountdownTimer);
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CDlgNotifyBox::PostNcDestroy() {
  // The last thing the box does: the manager deletes it.
  CMsgMananger::GetInstance()->OnBoxClosed(this);
}
