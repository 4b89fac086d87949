// CInPlaceEdit: the edit box the grid control lays over a cell while its
// text is edited. Enter, Tab and the up and down arrows end editing and keep
// the text; Escape ends it and drops the text; losing the focus keeps it.
#pragma once
#include "KitsApi.h"

#include <ui/Afxwin.h>

class CGridCtrl;

class KTN_UI_KITS_API CInPlaceEdit : public CEdit {
 public:
  // nFirstChar: the character that started editing (it replaces the text),
  // or 0 to edit the whole text, selected.
  CInPlaceEdit(CGridCtrl* pGrid, int nRow, int nCol, const CRect& rect, const CString& strText, UINT nFirstChar);
  ~CInPlaceEdit() override;

  BOOL Start(UINT nID);
  int GetRow() const { return m_nRow; }
  int GetCol() const { return m_nCol; }
  // Ends editing once; later calls do nothing.
  void EndEdit(bool bCommit, UINT nLastKey);
  bool HasEnded() const { return m_bEnded; }
  // Ends without telling the grid (the grid is going away).
  void Abandon() { m_bEnded = true; }

 protected:
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* newWnd) override;
  UINT OnGetDlgCode() override;

 private:
  CGridCtrl* m_pGrid;
  int m_nRow;
  int m_nCol;
  CRect m_rect;
  CString m_strInitText;
  UINT m_nFirstChar;
  bool m_bEnded = false;
};
