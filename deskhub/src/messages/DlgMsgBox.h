#pragma once

#include "DeskhubApi.h"
#include "messages/MessageWnd.h"
#include "skin/MyButton.h"

// The client's modal message box in the skin, sized to its text: 300 pixels
// wide, or 500 when the message is 200 pixels or more on one line, and as high
// as the wrapped message (up to kMaxTextHeight; a longer text is cut) plus its
// buttons. It publishes its background for its skinned buttons and is dragged
// by its top band. DoModal answers IDOK (the one button of kinds 0 to 3), IDYES or IDNO
// (a question's two buttons) or IDCANCEL (the close button).
class DESKHUB_API CDlgMsgBox : public CMessageWnd {
 public:
  static constexpr UINT kCloseId = 4002;
  static constexpr int kButtonWidth = 80;
  static constexpr int kButtonHeight = 24;
  static constexpr int kMaxTextHeight = 480;

  CDlgMsgBox(int kind, LPCWSTR message, LPCWSTR title, LPCWSTR firstButton, CWnd* parent = nullptr,
             LPCWSTR secondButton = L"");

  int DoModal();

  // The layout for a message: the box's size and the buttons' left edges and
  // top (second left -1 when there is one button).
  struct Layout {
    int width = 0;
    int height = 0;
    int buttonTop = 0;
    int firstLeft = 0;
    int secondLeft = -1;
  };
  static Layout Measure(int kind, const CString& message);

  CMyButton& CloseButton() { return m_btnClose; }
  CMyButton& FirstButton() { return m_btnFirst; }
  CMyButton& SecondButton() { return m_btnSecond; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString m_strFirst;
  CString m_strSecond;
  CWnd* m_pParent;
  CMyButton m_btnClose;
  CMyButton m_btnFirst;
  CMyButton m_btnSecond;
  Layout m_layout;
};
