#pragma once

#include "DeskhubApi.h"
#include "skin/BackDC.h"
#include "skin/MyButton.h"

#include <ui/Wnd.h>

// A toast in the skin: a 300 x 200 popup at the bottom-right corner of the work area that
// fades in, closes itself ten seconds later and stays while the mouse rests on
// it. After its window is gone it tells the toast manager, which deletes it.
class DESKHUB_API CDlgNotifyBox : public CWnd {
 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 200;
  static constexpr UINT kCloseId = 4002;
  static constexpr UINT_PTR kFadeTimer = 1;
  static constexpr UINT_PTR kCountdownTimer = 2;
  static constexpr int kFirstAlpha = 55;
  static constexpr int kAlphaStep = 20;
  static constexpr int kSeconds = 10;

  CDlgNotifyBox(LPCWSTR message, LPCWSTR title, int kind);

  int GetAlpha() const { return m_nAlpha; }
  int GetSecondsLeft() const { return m_nSecondsLeft; }
  const CString& GetMessageText() const { return m_strMessage; }
  CMyButton& CloseButton() { return m_btnClose; }
  HDC GetBackgroundDC() const { return m_back.GetSafeHdc(); }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void ApplyAlpha();
  bool MouseIsOnBox() const;

  int m_nKind;
  CBackDC m_back;
  CMyButton m_btnClose;
  CString m_strTitle;
  CString m_strMessage;
  BOOL m_bHovered = FALSE;
  BOOL m_bTracking = FALSE;
  int m_nAlpha = kFirstAlpha;
  int m_nSecondsLeft = kSeconds;
};
