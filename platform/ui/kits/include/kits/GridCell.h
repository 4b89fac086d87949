// CGridCell: one cell of the grid control: its text, drawing format, state
// bits and item data, and the coordinates the grid last gave it.
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

class KTN_UI_KITS_API CGridCell {
 public:
  CGridCell() = default;
  virtual ~CGridCell() = default;

  void SetText(LPCTSTR lpszText) { m_strText = lpszText ? lpszText : _T(""); }
  const CString& GetText() const { return m_strText; }
  void SetFormat(UINT nFormat) { m_nFormat = nFormat; }
  UINT GetFormat() const { return m_nFormat; }
  void SetState(UINT nState) { m_nState = nState; }
  UINT GetState() const { return m_nState; }
  void SetData(LPARAM lParam) { m_lParam = lParam; }
  LPARAM GetData() const { return m_lParam; }

  // Where the cell lies in its grid; the grid tells every cell it moves.
  void SetCoords(int nRow, int nCol) {
    m_nRow = nRow;
    m_nCol = nCol;
  }
  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }

 private:
  CString m_strText;
  UINT m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  UINT m_nState = 0;
  LPARAM m_lParam = 0;
  int m_nRow = -1;
  int m_nCol = -1;
};
