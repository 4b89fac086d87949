// CUGHint: the small pop-up a UG-style grid shows a cell's hint in, a line of
// text on the tooltip colours, sized to the text.
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

class KTN_UI_KITS_API CUGHint : public CWnd {
 public:
  CUGHint() = default;
  ~CUGHint() override;

  // Shows the text with its top-left corner at the screen point.
  BOOL Show(CWnd* owner, const CString& text, CPoint screen, HFONT font);
  void Hide();
  // The text shown, empty when hidden.
  CString GetShownText() const;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  CString m_text;
  HFONT m_font = nullptr;
};
