#pragma once

#include "DeskhubApi.h"
#include "skin/BackDC.h"
#include "skin/MyButton.h"

#include <ui/Dialog.h>

// The skinned about box: the product's name as its title, two skin pictures
// and three lines read afresh from the install record at every paint —
// name and version, release date, and the rights notice naming the
// publisher. Its close button and "确定" close it; its title area drags it.
class DESKHUB_API CDlgAboutBox : public CDialog {
 public:
  enum { kCloseId = 1002, kWidth = 522, kHeight = 317 };

  CDlgAboutBox();
  ~CDlgAboutBox() override = default;

  // The three lines as drawn now.
  static void InfoLines(CString& version, CString& date, CString& rights);
  CMyButton& CloseButton() { return m_close; }
  CMyButton& OkButton() { return m_ok; }
  HDC GetBackgroundDC() const { return m_back.GetSafeHdc(); }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  LRESULT OnNcHitTest(CPoint point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void PaintBackground();

  CBackDC m_back;
  CMyButton m_close;
  CMyButton m_ok;
};
