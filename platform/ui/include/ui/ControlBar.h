// CControlBar: a bar a frame window docks at one of its edges (tool bars,
// dialog bars). The bar draws its borders and gripper in its frame; the frame
// lays its docked bars out along its edges and gives the rest to its view.
#pragma once
#include "UiApi.h"

#include <ui/Size.h>
#include <ui/Wnd.h>

// Bar styles: where the bar may lie and the borders it draws.
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)

// The framework's window ids: the dock bars of the four edges, the dialog
// bar, and the view that takes what the bars leave.
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_PANE_FIRST 0xE900

class KTN_UI_API CControlBar : public CWnd {
 public:
  // The bar's size along its edge (bStretch: the whole edge) and across it.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  // The edges of a frame the bar may be docked at (CBRS_ALIGN_*).
  void EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style);
  BOOL IsVisible() const { return IsWindowVisible(); }
  BOOL IsFloating() const { return FALSE; }
  // The room the borders and the gripper take inside the bar's window.
  CRect Insets(BOOL horizontal) const;

  DWORD m_dwStyle = 0;      // CBRS_* of the bar
  DWORD m_dwDockStyle = 0;  // where it may dock; 0 until EnableDocking
  CSize m_sizeDefault{0, 0};

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Commands of the bar's controls go to the frame the bar is docked in.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnNcPaint() override;
};
