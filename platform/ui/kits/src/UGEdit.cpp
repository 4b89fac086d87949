/*
 * A child edit box over a grid cell collects text and reports it to the grid once. Start creates,
 * fills and focuses it. End, reached through Enter, Tab, Escape or focus loss, sends the text,
 * cancel flag and key to OnEditBoxEnded. m_ended blocks further reports until Resume clears it.
 */
#include "kits/UGEdit.h"

#include "kits/UGCtrl.h"

CUGEdit::~CUGEdit() {
  // Setting m_ended first stops the focus loss during DestroyWindow from reporting to the grid.
  m_ended = true;
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CUGEdit::Start(const CRect& rect, const CString& text, UINT firstChar, UINT id) {
  if (!m_grid || !m_grid->GetSafeHwnd()) return FALSE;
  if (!CreateEx(0, WC_EDIT, L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, m_grid, id)) return FALSE;
  SetFont(m_grid->GetFont(), FALSE);
  // A starting keystroke replaces the cell text with the caret after it; otherwise the whole text
  // is selected.
  if (firstChar) {
    const wchar_t first[2] = {static_cast<wchar_t>(firstChar), 0};
    SetWindowText(first);
    SetSel(1, 1);
  } else {
    SetWindowText(text);
    SetSel(0, -1);
  }
  SetFocus();
  return TRUE;
}

void CUGEdit::End(BOOL cancel, UINT key) {
  if (m_ended || !GetSafeHwnd()) return;
  // Set before calling the grid, so focus changes inside OnEditBoxEnded cannot re-enter End.
  m_ended = true;
  CString text;
  GetWindowText(text);
  m_grid->OnEditBoxEnded(text, cancel, key);
}

void CUGEdit::Resume() {
  m_ended = false;
  if (GetSafeHwnd()) {
    SetFocus();
    SetSel(0, -1);
  }
}

void CUGEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  switch (ch) {
    case VK_RETURN:
    case VK_TAB:
      End(FALSE, ch);
      return;
    case VK_ESCAPE:
      End(TRUE, ch);
      return;
  }
  CEdit::OnKeyDown(ch, repeat, flags);
}

void CUGEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  // The keys that end editing leave no character behind.
  if (ch == L'\r' || ch == L'\n' || ch == L'\t' || ch == 0x1B) return;
  CEdit::OnChar(ch, repeat, flags);
}

void CUGEdit::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  // Key 0 marks an ending by focus loss, kept rather than cancelled.
  End(FALSE, 0);
}

// Without DLGC_WANTALLKEYS, dialog navigation could take Enter, Tab and Escape before OnKeyDown.
UINT CUGEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS | CEdit::OnGetDlgCode(); }
