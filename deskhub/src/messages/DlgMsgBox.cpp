/*
 * Lays out a skinned modal box from its measured text, creates it as a topmost popup and disables
 * the owner while its own modal loop runs. Each button, the close button and the
 * unanswered-message signal map to a result. Measure must run before creation, because OnCreate
 * reads m_layout for the window region and the button positions.
 */
#include "messages/DlgMsgBox.h"

#include "messages/MessageDrawing.h"
#include "messages/MessageKind.h"

#include <ui/ClientDC.h>
#include <ui/CommCtrl.h>
#include <ui/Modal.h>
#include <win/CodePage.h>

#include <algorithm>
#include <cstdio>

CDlgMsgBox::CDlgMsgBox(int kind, LPCWSTR message, LPCWSTR title, LPCWSTR firstButton, CWnd* parent,
                       LPCWSTR secondButton)
    : CMessageWnd(kind, title, message),
      m_strFirst(firstButton),
      m_strSecond(secondButton ? secondButton : L""),
      m_pParent(parent) {}

CDlgMsgBox::Layout CDlgMsgBox::Measure(int kind, const CString& message) {
  Layout l;
  // A message 250 pixels wide on one line gives width 500. Wrapped at 400 pixels (see MessageRect)
  // to a height of 60, it gives buttonTop 47 + 60 + 60 = 167 and height 167 + 24 + 8 = 199.
  l.width = MessageDrawing::LineWidth(message) >= 200 ? 500 : 300;
  int textHeight = std::min(MessageDrawing::WrappedHeight(message, l.width), kMaxTextHeight);
  l.buttonTop = 47 + textHeight + 60;
  if (kind == MessageKind::kQuestion) {
    // Two buttons split the spare width into three equal gaps. At width 300, gap = (300 - 160) / 3
    // = 46, so the first button starts at 46 and the second at 300 - 46 - 80 = 174.
    int gap = (l.width - 2 * kButtonWidth) / 3;
    l.firstLeft = gap;
    l.secondLeft = l.width - gap - kButtonWidth;
  } else {
    l.firstLeft = (l.width - kButtonWidth) / 2;
  }
  l.height = l.buttonTop + kButtonHeight + 8;
  return l;
}

int CDlgMsgBox::DoModal() {
  m_layout = Measure(m_nKind, m_strMessage);
  CWnd* owner = m_pParent ? m_pParent : nullptr;
  if (!CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW)), m_strTitle,
                WS_POPUP, CRect(0, 0, m_layout.width, m_layout.height), owner, 0))
    return -1;
  CenterWindow(owner);
  ShowWindow(SW_SHOW);
  // The owner is enabled again only if it was enabled before and still exists, so a box over an
  // owner that was already disabled leaves it disabled.
  bool ownerWasEnabled = owner && owner->IsWindowEnabled();
  if (ownerWasEnabled) owner->EnableWindow(FALSE);
  int result = RunModalLoop();
  if (ownerWasEnabled && ::IsWindow(owner->GetSafeHwnd())) owner->EnableWindow(TRUE);
  // The loop can end with the window still alive, so it is destroyed here before the result is
  // returned.
  if (GetSafeHwnd()) DestroyWindow();
  return result;
}

int CDlgMsgBox::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  const Layout& l = m_layout;
  SetWindowRgn(::CreateRoundRectRgn(0, 0, l.width + 1, l.height + 1, 9, 9), FALSE);
  PublishBackground(MessageDrawing::kBoxFrame);
  constexpr DWORD kStyle = WS_CHILD | 0x1000200B;  // visible, multi-line, owner-drawn
  m_btnClose.CreateSkinned(L"", kStyle, CRect(l.width - 51, 0, l.width - 4, 22), this, kCloseId,
                           L"Common\\sysmenu_close2.png", 4);
  bool question = m_nKind == MessageKind::kQuestion;
  m_btnFirst.CreateSkinned(m_strFirst, kStyle,
                           CRect(l.firstLeft, l.buttonTop, l.firstLeft + kButtonWidth, l.buttonTop + kButtonHeight),
                           this, question ? IDYES : IDOK, L"Common\\Button_Normal.png", 4);
  if (question)
    m_btnSecond.CreateSkinned(
        m_strSecond, kStyle, CRect(l.secondLeft, l.buttonTop, l.secondLeft + kButtonWidth, l.buttonTop + kButtonHeight),
        this, IDNO, L"Common\\Button_Normal.png", 4);
  return 0;
}

BOOL CDlgMsgBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDYES:
    case IDNO:
      EndModalLoop(LOWORD(wParam));
      return TRUE;
    case kCloseId:
    case IDCANCEL:
      // The close button and Esc both answer IDCANCEL.
      EndModalLoop(IDCANCEL);
      return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

// The system close, such as Alt+F4, also answers IDCANCEL.
void CDlgMsgBox::OnClose() { EndModalLoop(IDCANCEL); }

LRESULT CDlgMsgBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ktn::ui::UnansweredMessage()) {
    // Nobody at the screen: the first button, and the text where a person reads it.
    std::fprintf(stderr, "%s: %s\n", CodePage::ToUtf8(static_cast<LPCWSTR>(m_strTitle)).c_str(),
                 CodePage::ToUtf8(static_cast<LPCWSTR>(m_strMessage)).c_str());
    EndModalLoop(m_nKind == MessageKind::kQuestion ? IDYES : IDOK);
    return TRUE;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
