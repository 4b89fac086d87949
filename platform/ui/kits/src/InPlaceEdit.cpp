/*
 * An edit box placed over one grid cell for in-place editing. It starts with the cell's text
 * selected, or with just the first typed character and the caret after it. It reports its text
 * once to the grid's OnEndInPlaceEdit, committed or not, with the key that ended it. m_bEnded
 * makes sure later kill-focus or destruction does not report a second time.
 */
#include "kits/InPlaceEdit.h"

#include "kits/GridCtrl.h"

CInPlaceEdit::CInPlaceEdit(CGridCtrl* pGrid, int nRow, int nCol, const CRect& rect, const CString& strText,
                           UINT nFirstChar)
    : m_pGrid(pGrid), m_nRow(nRow), m_nCol(nCol), m_rect(rect), m_strInitText(strText), m_nFirstChar(nFirstChar) {}

CInPlaceEdit::~CInPlaceEdit() {
  // Set before DestroyWindow so the focus loss that destruction can cause finds the edit already
  // ended and does not call back into the grid.
  m_bEnded = true;
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CInPlaceEdit::Start(UINT nID) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return FALSE;
  if (!CreateEx(0, WC_EDIT, L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, m_rect, m_pGrid, nID)) return FALSE;
  SetFont(m_pGrid->GetFont(), FALSE);
  // A typed first character replaces the old text; otherwise the whole text is selected so that
  // typing overwrites it.
  if (m_nFirstChar) {
    const wchar_t first[2] = {static_cast<wchar_t>(m_nFirstChar), 0};
    SetWindowText(first);
    SetSel(1, 1);
  } else {
    SetWindowText(m_strInitText);
    SetSel(0, -1);
  }
  SetFocus();
  return TRUE;
}

void CInPlaceEdit::EndEdit(bool bCommit, UINT nLastKey) {
  if (m_bEnded || !GetSafeHwnd()) return;
  // Set before focus goes back to the grid, so the kill-focus this causes is ignored rather than
  // ending the edit a second time.
  m_bEnded = true;
  CString text;
  GetWindowText(text);
  if (::GetFocus() == m_hWnd) m_pGrid->SetFocus();
  ShowWindow(SW_HIDE);
  m_pGrid->OnEndInPlaceEdit(m_nRow, m_nCol, text, bCommit, nLastKey);
}

void CInPlaceEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // Enter, Tab, Up and Down commit and pass the key on so the grid can move; Esc discards the
  // text.
  switch (ch) {
    case VK_RETURN:
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
      EndEdit(true, ch);
      return;
    case VK_ESCAPE:
      EndEdit(false, ch);
      return;
  }
  CEdit::OnKeyDown(ch, repeat, flags);
}

void CInPlaceEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // The keys that end editing leave no character behind.
  if (ch == L'\r' || ch == L'\n' || ch == L'\t' || ch == 0x1B) return;
  CEdit::OnChar(ch, repeat, flags);
}

void CInPlaceEdit::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  // Losing focus any other way commits, with 0 as the key.
  EndEdit(true, 0);
}

// Asks for every key so a dialog does not take Enter, Tab or Esc away from the edit box.
UINT CInPlaceEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS | CEdit::OnGetDlgCode(); }
