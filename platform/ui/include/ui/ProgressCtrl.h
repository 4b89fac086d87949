// CProgressCtrl: a progress bar.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

// Wraps a progress bar; each member sends one PBM_ message.
class KTN_UI_API CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, PROGRESS_CLASS, nullptr, style | WS_CHILD, rect, parent, id);
  }
  // Packs both bounds as 16-bit halves of lParam; SetRange32 passes them whole, the low bound in
  // wParam and the high in lParam.
  void SetRange(short lo, short hi) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lo, hi)); }
  void SetRange32(int lo, int hi) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lo), hi); }
  int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  // Moves the position by d and returns the position it had before.
  int OffsetPos(int d) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(d))); }
  int SetStep(int s) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(s))); }
  // Advances by the amount last given to SetStep.
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};
