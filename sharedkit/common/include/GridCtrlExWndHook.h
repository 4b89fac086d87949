// CGridCtrlExWndHook: the hook an editable grid puts on its parent window.
// It hands the parent's WM_NOTIFY messages to the grid whose control id they
// carry (the first grid placed with that id), through the grid's
// ParentWndWndProc.
#pragma once

#include "WndHook.h"

#include <map>

class CGridCtrlEx;

class AFX_EXT_CLASS CGridCtrlExWndHook : public CWndHook {
 public:
  CGridCtrlExWndHook();
  ~CGridCtrlExWndHook() override;

  // Adds the grid under its control id; an id already there keeps its grid.
  void AddGrid(int nID, CGridCtrlEx* pGrid);
  // Forgets the grid (it is going away).
  void RemoveGrid(const CGridCtrlEx* pGrid);
  CGridCtrlEx* GetGrid(int nID) const;

  LRESULT OnMessageHook(MSG* pMsg, int& bCallDefault) override;

 private:
  std::map<int, CGridCtrlEx*> m_mapGrids;
};
