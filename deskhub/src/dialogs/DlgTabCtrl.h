#pragma once

#include "DeskhubApi.h"

#include <ui/Wnd.h>

#include <vector>

// The skinned tab strip of the skinned dialogs: 86-pixel tabs from the left,
// the selected one pushed. A click selects a tab and sends its command to the
// parent.
class DESKHUB_API CDlgTabCtrl : public CWnd {
 public:
  static constexpr int kTabWidth = 86;

  struct Tab {
    CString caption;
    int commandId = 0;
  };

  CDlgTabCtrl() = default;
  ~CDlgTabCtrl() override = default;

  void AddTab(const CString& caption, int commandId) { m_tabs.push_back(Tab{caption, commandId}); }
  void SelectTab(int index);
  int GetSelected() const { return m_nSelected; }
  int GetHot() const { return m_nHot; }
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  int HitTest(CPoint point) const;

 protected:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseHover(UINT, CPoint) override { m_bHoverReported = TRUE; }
  void OnMouseLeave() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void InvalidateTab(int index);

  int m_nSelected = -1;
  int m_nHot = -1;
  BOOL m_bHoverReported = FALSE;
  BOOL m_bTracking = FALSE;
  std::vector<Tab> m_tabs;
};
