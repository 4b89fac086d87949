// CFrameWnd: a top-level frame window.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

#include <vector>

class CControlBar;

class KTN_UI_API CFrameWnd : public CWnd {
 public:
  BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
              const RECT& rect = RECT{40, 40, 680, 520}, CWnd* parent = nullptr, LPCWSTR menuName = nullptr,
              DWORD exStyle = 0);
  // Lays the docked bars out along the edges (top, bottom, left, right, each
  // in the order docked) and gives what is left to the view
  // (AFX_IDW_PANE_FIRST).
  virtual void RecalcLayout(BOOL notify = TRUE);
  // The edges bars may be docked at (CBRS_ALIGN_*).
  void EnableDocking(DWORD dockStyle) { m_dockStyle = dockStyle & 0xF000; }
  // Docks a bar at an edge (AFX_IDW_DOCKBAR_*; 0: the first edge, top, bottom,
  // left, right, that the bar, its alignment and the frame all allow). A bar
  // that may not lie there stays where it is. The layout is done again.
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
  // The edge a bar is docked at (AFX_IDW_DOCKBAR_*), 0 when it is not docked.
  UINT DockedAt(const CControlBar* bar) const;
  void ActivateFrame(int cmd = -1);
  // The message pane of the frame's status bar: what is shown there in place of the frame's own
  // texts (empty or null: the frame's own again). A status bar in the frame (a child with the id
  // AFX_IDW_STATUS_BAR) shows it as its window text.
  virtual void SetMessageText(LPCTSTR text);
  const CString& GetMessageText() const { return m_messageText; }
  // A frame created with new deletes itself when its window is gone.
  bool m_bAutoDelete = true;

 private:
  DWORD m_dockStyle = 0;
  std::vector<std::pair<HWND, UINT>> m_docked;  // the bars' windows and their edges, in docking order
  CString m_messageText;

 protected:
  void PostNcDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
};
