/*
 * Docks control bars to the four edges of a frame window and lays them out in its client area,
 * giving whatever space is left to the view pane. DockControlBar picks an edge that both the bar's
 * and the frame's dock styles allow, records the bar's handle with that edge in m_docked, and
 * calls RecalcLayout. RecalcLayout walks the edges in kEdges order and cuts each visible docked
 * bar's strip from the remaining room. OnSize runs the layout again on each resize that is not a
 * minimize, and DockedAt reads the same m_docked record.
 */
#include <ui/ControlBar.h>
#include <ui/FrameWnd.h>

#include <algorithm>

namespace {
// An edge's dock bar id paired with the CBRS alignment bit that a bar docked there carries in its
// style.
struct Edge {
  UINT dockBar;
  DWORD align;
};
// The edges in the order the layout takes them.
constexpr Edge kEdges[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                           {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
                           {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                           {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}};
// Returns 0 for an id not in kEdges, and DockControlBar then treats that edge as not allowed.
DWORD AlignOf(UINT dockBar) {
  for (const Edge& e : kEdges)
    if (e.dockBar == dockBar) return e.align;
  return 0;
}
}  // namespace

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent, LPCWSTR,
                       DWORD exStyle) {
  if (!className)
    className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW));
  return CreateEx(exStyle, className, title, style, rect, parent, 0);
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  // Records of destroyed bars are dropped first, so neither the layout nor DockedAt acts on a dead
  // handle.
  m_docked.erase(std::remove_if(m_docked.begin(), m_docked.end(), [](auto& d) { return !::IsWindow(d.first); }),
                 m_docked.end());
  CRect room;
  GetClientRect(&room);
  // The edges form the outer loop, so all top bars are cut before bottom ones, and left and right
  // bars fit between them. Bars on one edge stack in the order they were docked.
  for (const Edge& e : kEdges) {
    for (auto& [h, edge] : m_docked) {
      if (edge != e.dockBar || !::IsWindowVisible(h)) continue;
      auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h));
      if (!bar) continue;
      bool horizontal = (e.align & CBRS_ORIENT_HORZ) != 0;
      CSize size = bar->CalcFixedLayout(TRUE, horizontal);
      CRect at = room;
      // Example: room runs from top 0 to bottom 300 and the bar's cy is 28, so the bar gets 0..28
      // and room.top becomes 28. The clamps keep room from turning inside out when the bars
      // outgrow it.
      if (e.align == CBRS_ALIGN_TOP) at.bottom = room.top = std::min<LONG>(room.top + size.cy, room.bottom);
      if (e.align == CBRS_ALIGN_BOTTOM) at.top = room.bottom = std::max<LONG>(room.bottom - size.cy, room.top);
      if (e.align == CBRS_ALIGN_LEFT) at.right = room.left = std::min<LONG>(room.left + size.cx, room.right);
      if (e.align == CBRS_ALIGN_RIGHT) at.left = room.right = std::max<LONG>(room.right - size.cx, room.left);
      // A horizontal bar is made no wider than its fixed size, and a vertical one no taller,
      // measured from its leading corner.
      if (horizontal)
        at.right = std::min<LONG>(at.right, at.left + size.cx);
      else
        at.bottom = std::min<LONG>(at.bottom, at.top + size.cy);
      ::SetWindowPos(h, nullptr, at.left, at.top, at.Width(), at.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (HWND view = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
    ::SetWindowPos(view, nullptr, room.left, room.top, room.Width(), room.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT) {
  if (!bar || !bar->m_hWnd) return;
  // A bar may dock only on an edge allowed by both its own dock style and the frame's.
  DWORD allowed = bar->m_dwDockStyle & m_dockStyle;
  UINT edge = 0;
  if (dockBarId) {
    // An explicit id that is not allowed leaves edge at 0, so the call returns without docking.
    if (allowed & AlignOf(dockBarId)) edge = dockBarId;
  } else {
    // the bar's own alignment first, then any edge both allow
    for (const Edge& e : kEdges)
      if (!edge && (allowed & e.align) && (bar->m_dwStyle & e.align)) edge = e.dockBar;
    for (const Edge& e : kEdges)
      if (!edge && (allowed & e.align)) edge = e.dockBar;
  }
  if (!edge) return;  // not allowed there: the bar stays as it is
  // Re-docking replaces the earlier record, so each bar appears at most once in m_docked.
  m_docked.erase(std::remove_if(m_docked.begin(), m_docked.end(), [&](auto& d) { return d.first == bar->m_hWnd; }),
                 m_docked.end());
  m_docked.emplace_back(bar->m_hWnd, edge);
  // Only the alignment bits are replaced, so the bar's style names the edge it is on.
  bar->m_dwStyle = (bar->m_dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | AlignOf(edge);
  RecalcLayout();
}

UINT CFrameWnd::DockedAt(const CControlBar* bar) const {
  for (auto& [h, edge] : m_docked)
    if (bar && h == bar->m_hWnd && ::IsWindow(h)) return edge;
  return 0;
}

void CFrameWnd::ActivateFrame(int cmd) {
  ShowWindow(cmd == -1 ? SW_SHOW : cmd);
  BringWindowToTop();
}

void CFrameWnd::SetMessageText(LPCTSTR text) {
  // The text is kept even when the frame has no status bar child.
  m_messageText = text ? text : L"";
  if (HWND bar = ::GetDlgItem(GetSafeHwnd(), AFX_IDW_STATUS_BAR)) ::SetWindowTextW(bar, m_messageText);
}

void CFrameWnd::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A minimized frame's client area is empty, so the layout is skipped until it is restored.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}
