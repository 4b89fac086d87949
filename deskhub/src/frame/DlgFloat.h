#pragma once

#include "DeskhubApi.h"

#include <ui/Wnd.h>

// The small always-on-top picture that floats on the desktop while the
// client runs: the skin's program icon, drawn with its own transparency as a
// layered window. It can be dragged anywhere; a double click shows or hides
// the main window and a right click opens the main menu. One per process; it
// deletes itself when its window goes.
class DESKHUB_API CDlgFloat : public CWnd {
 public:
  static constexpr const wchar_t* kImage = L"图标\\ico_softmgr.png";
  enum { kShowHideCommand = 32801 };

  static CDlgFloat* GetInstance();
  // Whether the process has one now.
  static bool Exists();

  BOOL CreateFloat();
  // Draws the picture afresh from the current skin.
  void DrawPicture();

 protected:
  CDlgFloat() = default;
  ~CDlgFloat() override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
