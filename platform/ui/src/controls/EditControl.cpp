/*
 * Runs a single- or multi-line edit field whose text is the window's own text, with the selection
 * held as an anchor, m_selStart, and a caret end, m_selEnd. Every typed, pasted, cut or deleted
 * change goes through Replace. Replace filters the insert, enforces the limit, saves one undo
 * step, stores the text and sends EN_UPDATE then EN_CHANGE through Changed. Mouse positions become
 * character indexes through CharAt, which measures text as Paint draws it. In a dialog, multi-line
 * edits hand Tab, Enter and Escape to the dialog through DialogKey.
 */
#include "controls/EditControl.h"

#include <ui/Input.h>

#include <algorithm>
#include <cwctype>

namespace ktn::ui::detail {

void EditControl::StoreText(const std::wstring& t) const {
  DefWindowProcW(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

void EditControl::Changed() {
  m_modified = true;
  Invalidate();
  NotifyParent(EN_UPDATE);
  NotifyParent(EN_CHANGE);
}

bool EditControl::Replace(std::wstring insert, bool undoable) {
  DWORD style = Style();
  std::wstring text = Text();
  // The selection is ordered and clamped to the text, so a stale or reversed selection still
  // replaces a valid range.
  int a = std::min(m_selStart, m_selEnd), b = std::max(m_selStart, m_selEnd);
  a = std::min(a, static_cast<int>(text.size()));
  b = std::min(b, static_cast<int>(text.size()));
  if (!(style & ES_MULTILINE)) {
    // A single-line edit keeps only what comes before the first line break.
    size_t nl = insert.find_first_of(L"\r\n");
    if (nl != std::wstring::npos) insert.resize(nl);
  }
  if (style & ES_UPPERCASE)
    for (auto& c : insert) c = static_cast<wchar_t>(towupper(c));
  if (style & ES_LOWERCASE)
    for (auto& c : insert) c = static_cast<wchar_t>(towlower(c));
  // Room is the limit less the text that stays: a limit of 10 with 8 characters and 2 selected
  // leaves 4.
  int room = m_limit - (static_cast<int>(text.size()) - (b - a));
  bool cut = false;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(static_cast<size_t>(std::max(room, 0)));
    cut = true;
  }
  // Nothing fits and nothing would be removed: the text is left unchanged and the caller gets
  // false.
  if (cut && insert.empty() && a == b) {
    NotifyParent(EN_MAXTEXT);
    return false;
  }
  // One step of undo: the whole text and the selection before the change.
  if (undoable) {
    m_undoText = text;
    m_undoStart = m_selStart;
    m_undoEnd = m_selEnd;
    m_canUndo = true;
  }
  text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), insert);
  StoreText(text);
  // The caret ends just after the inserted text.
  m_selStart = m_selEnd = a + static_cast<int>(insert.size());
  Changed();
  if (cut) NotifyParent(EN_MAXTEXT);
  return true;
}

int EditControl::CharAt(int x) const {
  std::wstring text = Text();
  // A password edit is measured as its mask characters, as Paint draws them.
  if (m_password) text.assign(text.size(), m_password);
  HDC dc = GetDC(m_hwnd);
  HGDIOBJ old = UseFont(dc);
  int best = static_cast<int>(text.size());
  int prev = 0;
  for (int i = 1; i <= static_cast<int>(text.size()); ++i) {
    SIZE sz{};
    GetTextExtentPoint32W(dc, text.c_str(), i, &sz);
    // The 1 matches Paint's one-pixel text inset. A click left of the midpoint between two
    // character edges lands before the character: with 8-pixel characters the edges are 9 and 17,
    // so x 12 gives 1.
    int right = 1 + sz.cx;
    if (x < (prev + right) / 2) {
      best = i - 1;
      break;
    }
    prev = right;
  }
  SelectObject(dc, old);
  ReleaseDC(m_hwnd, dc);
  return best;
}

LRESULT EditControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = Style();
  switch (msg) {
    case WM_NCCREATE:
      if (style & ES_PASSWORD) m_password = L'*';
      break;
    case WM_GETDLGCODE:
      // asked with the key about to come: the edit is in a dialog, whose manager answers
      // Tab, Enter and Esc for a multi-line edit too
      if (lParam) m_inDialog = true;
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((style & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT: {
      LRESULT r = Default(msg, wParam, lParam);
      // New text resets the selection, the modified flag and undo; only single-line edits tell the
      // parent.
      m_selStart = m_selEnd = 0;
      m_modified = false;
      m_canUndo = false;
      Invalidate();
      if (!(style & ES_MULTILINE)) {
        NotifyParent(EN_UPDATE);
        NotifyParent(EN_CHANGE);
      }
      return r;
    }
    case EM_GETSEL: {
      int a = std::min(m_selStart, m_selEnd), b = std::max(m_selStart, m_selEnd);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      // The packed answer clamps each end to 0xFFFF; the pointer outputs carry the full values.
      return MAKELONG(std::min(a, 0xFFFF), std::min(b, 0xFFFF));
    }
    case EM_SETSEL: {
      int len = static_cast<int>(Text().size());
      int a = static_cast<int>(wParam), b = static_cast<int>(lParam);
      if (a == -1) {
        // A start of -1 drops the selection by collapsing it onto the caret end.
        m_selStart = m_selEnd;  // drop the selection
      } else {
        // any other start or end outside the text stands for its end, as the system reads them unsigned
        if (b < 0 || b > len) b = len;
        if (a < 0 || a > len) a = len;
        m_selStart = a;
        m_selEnd = b;
      }
      Invalidate();
      return 0;
    }
    case EM_REPLACESEL:
      Replace(lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", wParam != 0);
      return 0;
    case EM_LIMITTEXT:
      // Zero, or anything larger, sets the largest limit.
      m_limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return m_limit;
    case EM_CANUNDO:
      return m_canUndo;
    case EM_EMPTYUNDOBUFFER:
      m_canUndo = false;
      return 0;
    case EM_UNDO:
    case WM_UNDO: {
      if (!m_canUndo) return FALSE;
      std::wstring now = Text();
      std::wstring back = m_undoText;
      StoreText(back);
      // Undo swaps the current text and selection with the saved ones, so a second undo redoes.
      m_undoText = now;
      std::swap(m_selStart, m_undoStart);
      std::swap(m_selEnd, m_undoEnd);
      Changed();
      return TRUE;
    }
    case EM_SETREADONLY:
      SetWindowLongW(m_hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      Invalidate();
      return TRUE;
    case EM_GETMODIFY:
      return m_modified;
    case EM_SETMODIFY:
      m_modified = wParam != 0;
      return 0;
    case EM_SETPASSWORDCHAR:
      m_password = static_cast<wchar_t>(wParam);
      Invalidate();
      return 0;
    case EM_SCROLLCARET:
      return TRUE;
    case EM_GETLINECOUNT: {
      std::wstring t = Text();
      return 1 + std::count(t.begin(), t.end(), L'\n');
    }
    case WM_COPY:
    case WM_CUT: {
      int a = std::min(m_selStart, m_selEnd), b = std::max(m_selStart, m_selEnd);
      // Nothing is copied from a password edit or from an empty selection.
      if (a == b || m_password) return 0;
      ktn::ui::SetClipboardText(Text().substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
      if (msg == WM_CUT && !(style & ES_READONLY)) Replace(L"", true);
      return 0;
    }
    case WM_CLEAR:
      if (!(style & ES_READONLY) && m_selStart != m_selEnd) Replace(L"", true);
      return 0;
    case WM_PASTE:
      if (style & ES_READONLY) return 0;
      Replace(ktn::ui::GetClipboardText(), true);
      return 0;
    case WM_CHAR: {
      wchar_t c = static_cast<wchar_t>(wParam);
      switch (c) {
        // Ctrl+A, C, V, X and Z arrive as characters 1, 3, 22, 24 and 26 and become the matching
        // messages.
        case 1:  // ctrl+A
          SendMessageW(m_hwnd, EM_SETSEL, 0, -1);
          return 0;
        case 3:
          SendMessageW(m_hwnd, WM_COPY, 0, 0);
          return 0;
        case 22:
          SendMessageW(m_hwnd, WM_PASTE, 0, 0);
          return 0;
        case 24:
          SendMessageW(m_hwnd, WM_CUT, 0, 0);
          return 0;
        case 26:
          SendMessageW(m_hwnd, EM_UNDO, 0, 0);
          return 0;
      }
      if (style & ES_READONLY) {
        MessageBeep(0);
        return 0;
      }
      if (c == 8) {
        // Backspace with no selection first extends it one character left, then deletes it; at the
        // start it does nothing.
        if (m_selStart == m_selEnd) {
          if (m_selEnd == 0) return 0;
          m_selStart = m_selEnd - 1;
        }
        Replace(L"", true);
        return 0;
      }
      if (c == 13) {
        // Enter inserts a line break only in a multi-line edit, and in a dialog only with
        // ES_WANTRETURN.
        if ((style & ES_MULTILINE) && !(m_inDialog && !(style & ES_WANTRETURN))) Replace(L"\r\n", true);
        return 0;
      }
      // in a dialog Tab moves the focus; Ctrl+Tab types a tab
      if (c == 9 && m_inDialog && !(GetKeyState(VK_CONTROL) & 0x8000)) return 0;
      // Other control characters are dropped; tab is the one kept.
      if (c < 32 && c != 9) return 0;
      if ((style & ES_NUMBER) && !(c >= L'0' && c <= L'9')) {
        MessageBeep(0);
        return 0;
      }
      // A refused insert, at the limit, beeps.
      if (!Replace(std::wstring(1, c), true)) MessageBeep(0);
      return 0;
    }
    case WM_KEYDOWN: {
      int len = static_cast<int>(Text().size());
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // Movement keys move the caret end; without Shift the anchor follows and the selection
      // collapses.
      int caret = m_selEnd;
      if ((style & ES_MULTILINE) && m_inDialog && DialogKey(static_cast<UINT>(wParam), style)) return 0;
      switch (wParam) {
        case VK_LEFT:
          caret = std::max(caret - 1, 0);
          break;
        case VK_RIGHT:
          caret = std::min(caret + 1, len);
          break;
        case VK_HOME:
          caret = 0;
          break;
        case VK_END:
          caret = len;
          break;
        case VK_DELETE:
          if (style & ES_READONLY) return 0;
          // Delete with no selection first extends it one character right, then deletes it; at the
          // end it does nothing.
          if (m_selStart == m_selEnd) {
            if (m_selEnd >= len) return 0;
            m_selEnd = m_selStart + 1;
          }
          Replace(L"", true);
          return 0;
        default:
          return 0;
      }
      m_selEnd = caret;
      if (!shift) m_selStart = caret;
      Invalidate();
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(m_hwnd);
      int at = CharAt(GET_X_LPARAM(lParam));
      m_selEnd = at;
      // Shift+click extends from the old anchor; a plain click sets both ends.
      if (!(wParam & MK_SHIFT)) m_selStart = at;
      SetCapture(m_hwnd);
      Invalidate();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == m_hwnd && (wParam & MK_LBUTTON)) {
        m_selEnd = CharAt(GET_X_LPARAM(lParam));
        Invalidate();
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == m_hwnd) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      SetFocus(m_hwnd);
      SendMessageW(m_hwnd, EM_SETSEL, 0, -1);
      return 0;
    case WM_SETFOCUS: {
      m_focus = true;
      RECT c;
      GetClientRect(m_hwnd, &c);
      // The caret is one pixel wide and the client height less 4, at least 1.
      CreateCaret(m_hwnd, nullptr, 1, std::max<int>(c.bottom - c.top - 4, 1));
      Invalidate();
      NotifyParent(EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      m_focus = false;
      DestroyCaret();
      Invalidate();
      NotifyParent(EN_KILLFOCUS);
      return 0;
  }
  return Default(msg, wParam, lParam);
}

bool EditControl::DialogKey(UINT vk, DWORD style) {
  HWND dlg = GetParent(m_hwnd);
  if (!dlg) return false;
  switch (vk) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) & 0x8000) return false;
      // Shift+Tab moves to the previous control, Tab to the next; Ctrl+Tab is left to the edit.
      SendMessageW(dlg, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, FALSE);
      return true;
    case VK_RETURN: {
      if (style & ES_WANTRETURN) return false;
      LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0);
      // Enter clicks the dialog's default button, or IDOK when it has none.
      int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
      SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
      return true;
    }
    case VK_ESCAPE:
      // Posted, so the dialog closes after this key has been handled.
      PostMessageW(dlg, WM_CLOSE, 0, 0);
      return true;
  }
  return false;
}

void EditControl::Paint(HDC dc, const RECT& r) {
  DWORD style = Style();
  bool grey = !IsWindowEnabled(m_hwnd) || (style & ES_READONLY);
  HGDIOBJ oldFont = UseFont(dc);
  // Disabled and read-only edits take the static colour brush, others the edit brush.
  HBRUSH bg = ParentColor(dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &r, bg);
  if (!IsWindowEnabled(m_hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  std::wstring text = Text();
  if (m_password) text.assign(text.size(), m_password);
  RECT tr{r.left + 1, r.top, r.right - 1, r.bottom};
  UINT fmt = DT_NOPREFIX | DT_EDITCONTROL | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  if (style & ES_CENTER) fmt |= DT_CENTER;
  if (style & ES_RIGHT) fmt |= DT_RIGHT;
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, fmt);
  int a = std::min(m_selStart, m_selEnd), b = std::max(m_selStart, m_selEnd);
  // The selection is highlighted only in a single-line edit while focused, redrawn over the plain
  // text in highlight colours.
  if (m_focus && a != b && !(style & ES_MULTILINE)) {
    SIZE pre{}, sel{};
    GetTextExtentPoint32W(dc, text.c_str(), a, &pre);
    GetTextExtentPoint32W(dc, text.c_str() + a, b - a, &sel);
    RECT hr{tr.left + pre.cx, r.top + 1, tr.left + pre.cx + sel.cx, r.bottom - 1};
    FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT st{hr.left, tr.top, hr.right, tr.bottom};
    DrawTextW(dc, text.c_str() + a, b - a, &st, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  } else if (m_focus) {
    SIZE pre{};
    // The caret follows the caret end, clamped to the text, and is also drawn as a 1-pixel black
    // bar.
    GetTextExtentPoint32W(dc, text.c_str(), std::min<int>(m_selEnd, static_cast<int>(text.size())), &pre);
    RECT caret{tr.left + pre.cx, r.top + 2, tr.left + pre.cx + 1, r.bottom - 2};
    SetCaretPos(caret.left, caret.top);
    FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  SelectObject(dc, oldFont);
}

}  // namespace ktn::ui::detail
