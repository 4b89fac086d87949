#pragma once

#include "DeskhubApi.h"
#include "skin/BackDC.h"

#include <ui/Wnd.h>

// What the message box and the toast share: their kind, title and message,
// the background they publish from the skin for their skinned buttons, their
// picture over it (MessageDrawing), and their top band, which drags them.
class DESKHUB_API CMessageWnd : public CWnd {
 public:
  int GetKind() const { return m_nKind; }
  const CString& GetTitle() const { return m_strTitle; }
  const CString& GetMessageText() const { return m_strMessage; }
  HDC GetBackgroundDC() const { return m_back.GetSafeHdc(); }

 protected:
  CMessageWnd(int kind, LPCWSTR title, LPCWSTR message);

  // Builds and publishes the background with the window's frame image.
  void PublishBackground(const wchar_t* frameImage);
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint point) override;
  void OnDestroy() override;

  int m_nKind;
  CString m_strTitle;
  CString m_strMessage;

 private:
  CBackDC m_back;
};
