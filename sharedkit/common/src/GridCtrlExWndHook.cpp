/*
 * Routes WM_NOTIFY messages caught by a parent-window hook to the grid registered under the ID the
 * message carries in wParam. Grids are registered by ID and removed by pointer.
 */
#include "GridCtrlExWndHook.h"

#include "GridCtrlEx.h"

CGridCtrlExWndHook::CGridCtrlExWndHook() = default;
CGridCtrlExWndHook::~CGridCtrlExWndHook() = default;

void CGridCtrlExWndHook::AddGrid(int nID, CGridCtrlEx* pGrid) {
  if (pGrid) m_mapGrids.emplace(nID, pGrid);
}

void CGridCtrlExWndHook::RemoveGrid(const CGridCtrlEx* pGrid) {
  // Every entry that points at this grid is dropped, so a grid registered under several IDs leaves
  // all of them.
  for (auto it = m_mapGrids.begin(); it != m_mapGrids.end();) {
    if (it->second == pGrid)
      it = m_mapGrids.erase(it);
    else
      ++it;
  }
}

CGridCtrlEx* CGridCtrlExWndHook::GetGrid(int nID) const {
  auto it = m_mapGrids.find(nID);
  return it == m_mapGrids.end() ? nullptr : it->second;
}

LRESULT CGridCtrlExWndHook::OnMessageHook(MSG* pMsg, int& bCallDefault) {
  // Any other message, or an ID with no grid, returns 0 and leaves bCallDefault as it was.
  if (pMsg && pMsg->message == WM_NOTIFY)
    if (CGridCtrlEx* grid = GetGrid(static_cast<int>(pMsg->wParam))) return grid->ParentWndWndProc(pMsg, bCallDefault);
  return 0;
}
