#pragma once
// The index colours of the host's colour dialog: 1 to 255 in rows of 16, the chosen one framed.
// A click chooses a colour and tells the parent (WM_COMMAND, BN_CLICKED with the control id); a
// double click chooses and tells it BN_DOUBLECLICKED.
#include <ui/Afxwin.h>

class CadColorPalette : public CWnd {
 public:
  static constexpr int kColumns = 16;
  static constexpr int kRows = 16;

  // Takes the place of the dialog's placeholder control.
  BOOL Replace(CWnd* dialog, UINT id);
  int chosen() const { return m_chosen; }
  void choose(int index);
  // The rectangle (client coordinates) of an index's swatch.
  CRect swatch(int index) const;
  // The index at a client point, or 0 for none.
  int indexAt(CPoint point) const;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;

 private:
  void tell(UINT code);
  int m_chosen = 0;
};
