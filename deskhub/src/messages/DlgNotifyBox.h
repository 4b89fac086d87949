#pragma once

#include "DeskhubApi.h"
#include "messages/MessageWnd.h"
#include "skin/MyButton.h"

// A toast in the skin: a 300 x 200 popup at the bottom-right corner of the work area that
// fades in, closes itself ten seconds later and stays while the mouse rests on
// it. After its window is gone it tells the toast manager, which deletes it.
class DESKHUB_API CDlgNotifyBox : public CMessageWnd {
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
  CMyButton& CloseButton() { return m_btnClose; }

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnTimer(UINT_PTR id) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void ApplyAlpha();
  bool MouseIsOnBox() const;

  CMyButton m_btnClose;
  BOOL m_bHovered = FALSE;
  BOOL m_bTracking = FALSE;
  int m_nAlpha = kFirstAlpha;
  int m_nSecondsLeft = kSeconds;
};
