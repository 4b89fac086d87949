// CScrollBar: a scroll bar control, also the size grip.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

// LPINT is the out-parameter type of GetScrollRange below.
typedef int* LPINT;

class KTN_UI_API CScrollBar : public CWnd {
 public:
  // WS_CHILD is always added to style, so the bar is a child of parent, identified by id.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, WC_SCROLLBAR, nullptr, style | WS_CHILD, rect, parent, id);
  }
  int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
  int SetScrollPos(int pos, BOOL redraw = TRUE) {
    return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  }
  // The two pointers travel as wParam and lParam for the control to fill, and the message's answer
  // is dropped.
  void GetScrollRange(LPINT minPos, LPINT maxPos) const {
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
  }
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
    // redraw chooses SBM_SETRANGEREDRAW over SBM_SETRANGE; minPos goes in wParam and maxPos in
    // lParam.
    SendMessage(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
  }
  // The message's answer is dropped, so this always returns TRUE.
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) {
    SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info));
    return TRUE;
  }
  // mask overwrites info->fMask before sending, so info must not be null; the default asks for
  // every field.
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) {
    info->fMask = mask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  }
};
