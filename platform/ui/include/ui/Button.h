// CButton: push button, check box, radio button, group box or owner-drawn button.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

class KTN_UI_API CButton : public CWnd {
 public:
  BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is always added, so a button made here is always a child of parent.
    return CreateEx(0, WC_BUTTON, text, style | WS_CHILD, rect, parent, id);
  }
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, pushed); }
  // The button's BS_* type lies in the low 16 bits of its window style.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  HBITMAP SetBitmap(HBITMAP bmp) {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bmp)));
  }
  // Owner-drawn buttons draw here.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis) {}
  // A draw request reflected back from the parent goes to DrawItem, which draws nothing unless a
  // subclass overrides it; TRUE tells the framework the message was handled.
  BOOL OnReflectedDrawItem(LPDRAWITEMSTRUCT dis) override {
    DrawItem(dis);
    return TRUE;
  }
};
