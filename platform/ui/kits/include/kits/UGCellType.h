// CUGCellType: how a UG-style grid draws a cell and what a click in it does.
// This base is the plain text cell (UGCT_NORMAL); the drop list, the check box
// and the ellipsis cell derive from it. A grid owns its built-in types; types
// added with AddCellType stay their owner's and must outlive the grid's use.
#pragma once
#include "KitsApi.h"

#include "UGCell.h"

#include <ui/Afxwin.h>

class CUGCtrl;

class KTN_UI_KITS_API CUGCellType {
 public:
  CUGCellType() = default;
  virtual ~CUGCellType() = default;
  CUGCellType(const CUGCellType&) = delete;
  CUGCellType& operator=(const CUGCellType&) = delete;

  virtual LPCTSTR GetName() const { return L"Normal"; }
  // The grid and the index it registered the type under.
  void Attach(CUGCtrl* grid, int id) {
    m_ctrl = grid;
    m_ID = id;
  }
  CUGCtrl* GetGrid() const { return m_ctrl; }
  int GetID() const { return m_ID; }

  // Draws what the cell shows over its background, inside rect (grid lines
  // left out). current: the cell is the grid's current cell.
  virtual void OnDraw(CDC* dc, const RECT& rect, int col, long row, const CUGCell& cell, BOOL current);
  // A press (updn TRUE) or release of the left button at point (client
  // coordinates) in the cell lying at rect; TRUE when the type acted on it.
  virtual BOOL OnLClicked(int col, long row, int updn, const RECT& rect, POINT point);
  virtual BOOL OnDClicked(int col, long row, const RECT& rect, POINT point);
  // Where the text is edited in a cell lying at rect.
  virtual CRect GetEditArea(const RECT& rect, const CUGCell& cell) const;

  // The text of a cell as DrawText lays it out by the cell's alignment.
  static void DrawCellText(CDC* dc, const RECT& rect, const CUGCell& cell, LPCTSTR text);
  static UINT DrawTextFormat(short alignment);

 protected:
  // A push button with a face of its own (text or nothing) at rect.
  static void DrawButton(CDC* dc, const RECT& rect, LPCTSTR face);

  CUGCtrl* m_ctrl = nullptr;
  int m_ID = -1;
};
