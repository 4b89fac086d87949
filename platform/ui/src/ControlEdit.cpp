// The edit control: typing, selection, the clipboard, one level of undo,
// notifications to the parent and painting with the parent's colours.
#include <ui/Input.h>

#include "Controls.h"

#include <algorithm>
#include <cwctype>

namespace ktn::ui::detail {

namespace {

struct EditState {
  int selStart = 0, selEnd = 0;
  int limit = 30000;
  bool modified = false;
  bool canUndo = false;
  std::wstring undoText;
  int undoStart = 0, undoEnd = 0;
  wchar_t password = 0;
  bool focus = false;
};

// Writes the text through the default procedure instead of sending WM_SETTEXT, so EditProc's own
// WM_SETTEXT handling, which clears the selection, the modified flag and the undo state, does not
// run for the control's own edits.
void StoreText(HWND hwnd, const std::wstring& t) { DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str())); }

// Common tail of every user edit made through Replace or undo: it marks the text modified,
// repaints, and sends EN_UPDATE before EN_CHANGE.
void Changed(HWND hwnd, EditState* s) {
  s->modified = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyParent(hwnd, EN_UPDATE);
  NotifyParent(hwnd, EN_CHANGE);
}

// Replaces the selection with text, honouring the limit; returns false when nothing fitted.
bool Replace(HWND hwnd, EditState* s, std::wstring insert, bool undoable) {
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  std::wstring text = WindowText(hwnd);
  int a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
  // A stored selection can lie past the end of the text, so both ends are clamped before they are
  // used as a range for the replace.
  a = std::min(a, static_cast<int>(text.size()));
  b = std::min(b, static_cast<int>(text.size()));
  // A single-line control keeps only what comes before the first line break, so inserting
  // "ab\r\ncd" inserts "ab".
  if (!(style & ES_MULTILINE)) {
    size_t nl = insert.find_first_of(L"\r\n");
    if (nl != std::wstring::npos) insert.resize(nl);
  }
  if (style & ES_UPPERCASE)
    for (auto& c : insert) c = static_cast<wchar_t>(towupper(c));
  if (style & ES_LOWERCASE)
    for (auto& c : insert) c = static_cast<wchar_t>(towlower(c));
  // The room is the limit minus the text that survives once the selection is removed. Example:
  // limit 10, text of 8 and a 2-character selection give 10 - 6 = 4, so inserting "abcdef" stores
  // "abcd" and sets cut.
  int room = s->limit - (static_cast<int>(text.size()) - (b - a));
  bool cut = false;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(static_cast<size_t>(std::max(room, 0)));
    cut = true;
  }
  // The call fails only when nothing can be inserted and nothing is selected for deletion; a
  // truncated insert or a plain deletion still goes ahead.
  if (cut && insert.empty() && a == b) {
    NotifyParent(hwnd, EN_MAXTEXT);
    return false;
  }
  // The text and the raw, unordered selection are saved before the change, so an undo restores
  // both exactly.
  if (undoable) {
    s->undoText = text;
    s->undoStart = s->selStart;
    s->undoEnd = s->selEnd;
    s->canUndo = true;
  }
  text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), insert);
  StoreText(hwnd, text);
  // The selection collapses to a caret just after the inserted text.
  s->selStart = s->selEnd = a + static_cast<int>(insert.size());
  Changed(hwnd, s);
  // EN_MAXTEXT follows the change notifications when part of the insert was dropped.
  if (cut) NotifyParent(hwnd, EN_MAXTEXT);
  return true;
}

// The caret position nearest to a point of the client area (single line).
int CharAt(HWND hwnd, EditState* s, int x) {
  std::wstring text = WindowText(hwnd);
  if (s->password) text.assign(text.size(), s->password);
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = UseControlFont(hwnd, dc);
  // A point beyond the midpoint of the last character places the caret at the end of the text.
  int best = static_cast<int>(text.size());
  int prev = 0;
  // Each character's right edge is 1 plus the width of the prefix ending in it; the extra pixel
  // matches the one-pixel left margin Paint uses. The caret goes before a character when x is left
  // of that character's midpoint. Example: with prefix widths 10 and 20, the edges are 11 and 21;
  // x = 4 gives 0, and x = 6 gives 1.
  for (int i = 1; i <= static_cast<int>(text.size()); ++i) {
    SIZE sz{};
    GetTextExtentPoint32W(dc, text.c_str(), i, &sz);
    int right = 1 + sz.cx;
    if (x < (prev + right) / 2) {
      best = i - 1;
      break;
    }
    prev = right;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return best;
}

// Draws the whole text, then either overdraws the selection in highlight colours or draws a
// one-pixel caret. Each position is measured on the masked text, so it matches what is shown.
void Paint(HWND hwnd, EditState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  // Disabled or read-only controls ask the parent with WM_CTLCOLORSTATIC, and editable ones with
  // WM_CTLCOLOREDIT.
  bool grey = !IsWindowEnabled(hwnd) || (style & ES_READONLY);
  HGDIOBJ oldFont = UseControlFont(hwnd, dc);
  HBRUSH bg = ParentColor(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &r, bg);
  // Set after the parent's colour has been chosen, so the grey text of a disabled control wins
  // over it.
  if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  std::wstring text = WindowText(hwnd);
  if (s->password) text.assign(text.size(), s->password);
  RECT tr{r.left + 1, r.top, r.right - 1, r.bottom};
  UINT fmt = DT_NOPREFIX | DT_EDITCONTROL | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  if (style & ES_CENTER) fmt |= DT_CENTER;
  if (style & ES_RIGHT) fmt |= DT_RIGHT;
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, fmt);
  int a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
  // Only a focused single-line control paints a highlighted range. A multiline control, or one
  // with an empty selection, gets the caret at selEnd instead.
  if (s->focus && a != b && !(style & ES_MULTILINE)) {
    SIZE pre{}, sel{};
    GetTextExtentPoint32W(dc, text.c_str(), a, &pre);
    GetTextExtentPoint32W(dc, text.c_str() + a, b - a, &sel);
    RECT hr{tr.left + pre.cx, r.top + 1, tr.left + pre.cx + sel.cx, r.bottom - 1};
    FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    RECT st{hr.left, tr.top, hr.right, tr.bottom};
    DrawTextW(dc, text.c_str() + a, b - a, &st, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  } else if (s->focus) {
    SIZE pre{};
    // The caret index is clamped, because selEnd can exceed the text length.
    GetTextExtentPoint32W(dc, text.c_str(), std::min<int>(s->selEnd, static_cast<int>(text.size())), &pre);
    RECT caret{tr.left + pre.cx, r.top + 2, tr.left + pre.cx + 1, r.bottom - 2};
    FillRect(dc, &caret, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // This is null until WM_NCCREATE has created the state.
  EditState* s = StateOf<EditState>(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  switch (msg) {
    case WM_NCCREATE: {
      // After creating the state, the case breaks so that DefWindowProcW still handles WM_NCCREATE
      // for the window.
      s = CreateState<EditState>(hwnd);
      if (style & ES_PASSWORD) s->password = L'*';
      break;
    }
    case WM_NCDESTROY:
      DestroyState<EditState>(hwnd);
      break;
    case WM_GETDLGCODE:
      // A multiline control also asks for all keys, so Enter and Tab reach it through WM_CHAR.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((style & ES_MULTILINE) ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT: {
      // Without state, the message falls through to the default handling.
      if (!s) break;
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      // Text set from outside starts over: the caret goes to 0, the text is unmodified and nothing
      // can be undone. Only single-line controls notify the parent here.
      s->selStart = s->selEnd = 0;
      s->modified = false;
      s->canUndo = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      if (!(style & ES_MULTILINE)) {
        NotifyParent(hwnd, EN_UPDATE);
        NotifyParent(hwnd, EN_CHANGE);
      }
      return r;
    }
    case EM_GETSEL: {
      int a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
      // The return packs both ends into 16-bit words, each clamped to 0xFFFF; the optional
      // pointers receive the full values.
      return MAKELONG(std::min(a, 0xFFFF), std::min(b, 0xFFFF));
    }
    case EM_SETSEL: {
      int len = static_cast<int>(WindowText(hwnd).size());
      int a = static_cast<int>(wParam), b = static_cast<int>(lParam);
      if (a == -1) {
        // A start of -1 collapses the selection onto the caret and leaves the caret where it was.
        s->selStart = s->selEnd;  // drop the selection
      } else {
        // any other start or end outside the text stands for its end, as the system reads them unsigned
        if (b < 0 || b > len) b = len;
        if (a < 0 || a > len) a = len;
        s->selStart = a;
        s->selEnd = b;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL:
      Replace(hwnd, s, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"", wParam != 0);
      return 0;
    case EM_LIMITTEXT:
      // A zero limit, or any value above 0x7FFFFFFE, becomes 0x7FFFFFFE.
      s->limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return s->limit;
    case EM_CANUNDO:
      return s->canUndo;
    case EM_EMPTYUNDOBUFFER:
      s->canUndo = false;
      return 0;
    case EM_UNDO:
    case WM_UNDO: {
      if (!s->canUndo) return FALSE;
      std::wstring now = WindowText(hwnd);
      // Undo swaps the current and saved text and selections, and canUndo stays set, so a second
      // undo redoes the edit.
      std::wstring back = s->undoText;
      StoreText(hwnd, back);
      s->undoText = now;
      std::swap(s->selStart, s->undoStart);
      std::swap(s->selEnd, s->undoEnd);
      Changed(hwnd, s);
      return TRUE;
    }
    case EM_SETREADONLY:
      SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_GETMODIFY:
      return s->modified;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_SETPASSWORDCHAR:
      s->password = static_cast<wchar_t>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_SCROLLCARET:
      // Nothing scrolls, so this only reports success.
      return TRUE;
    case EM_GETLINECOUNT: {
      std::wstring t = WindowText(hwnd);
      // The count is line feeds plus one, so "a\r\nb" gives 2 and an empty text gives 1.
      return 1 + std::count(t.begin(), t.end(), L'\n');
    }
    case WM_COPY:
    case WM_CUT: {
      int a = std::min(s->selStart, s->selEnd), b = std::max(s->selStart, s->selEnd);
      // With an empty selection or a password character, nothing reaches the clipboard and a cut
      // removes nothing.
      if (a == b || s->password) return 0;
      ktn::ui::SetClipboardText(WindowText(hwnd).substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
      // A read-only control copies on cut but keeps its text.
      if (msg == WM_CUT && !(style & ES_READONLY)) Replace(hwnd, s, L"", true);
      return 0;
    }
    case WM_CLEAR:
      if (!(style & ES_READONLY) && s->selStart != s->selEnd) Replace(hwnd, s, L"", true);
      return 0;
    case WM_PASTE:
      if (style & ES_READONLY) return 0;
      Replace(hwnd, s, ktn::ui::GetClipboardText(), true);
      return 0;
    case WM_CHAR: {
      wchar_t c = static_cast<wchar_t>(wParam);
      // The control characters for select-all, copy, paste, cut and undo are handled before the
      // read-only check. Select-all and copy therefore still work there, and paste and cut check
      // read-only themselves.
      switch (c) {
        case 1:  // ctrl+A
          SendMessageW(hwnd, EM_SETSEL, 0, -1);
          return 0;
        case 3:
          SendMessageW(hwnd, WM_COPY, 0, 0);
          return 0;
        case 22:
          SendMessageW(hwnd, WM_PASTE, 0, 0);
          return 0;
        case 24:
          SendMessageW(hwnd, WM_CUT, 0, 0);
          return 0;
        case 26:
          SendMessageW(hwnd, EM_UNDO, 0, 0);
          return 0;
      }
      if (style & ES_READONLY) {
        MessageBeep(0);
        return 0;
      }
      // Backspace with an empty selection first widens it one character to the left. At the start
      // of the text it does nothing.
      if (c == 8) {
        if (s->selStart == s->selEnd) {
          if (s->selEnd == 0) return 0;
          s->selStart = s->selEnd - 1;
        }
        Replace(hwnd, s, L"", true);
        return 0;
      }
      // Enter inserts CR LF in a multiline control and is dropped otherwise.
      if (c == 13) {
        if (style & ES_MULTILINE) Replace(hwnd, s, L"\r\n", true);
        return 0;
      }
      // Every other control character except tab is ignored.
      if (c < 32 && c != 9) return 0;
      if ((style & ES_NUMBER) && !(c >= L'0' && c <= L'9')) {
        MessageBeep(0);
        return 0;
      }
      // A false return means the limit left no room, which gives a beep.
      if (!Replace(hwnd, s, std::wstring(1, c), true)) MessageBeep(0);
      return 0;
    }
    case WM_KEYDOWN: {
      int len = static_cast<int>(WindowText(hwnd).size());
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // Arrow, Home and End move the caret end (selEnd); without Shift the anchor follows, and
      // with Shift the selection grows or shrinks.
      int caret = s->selEnd;
      switch (wParam) {
        case VK_LEFT: caret = std::max(caret - 1, 0); break;
        case VK_RIGHT: caret = std::min(caret + 1, len); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = len; break;
        case VK_DELETE:
          if (style & ES_READONLY) return 0;
          if (s->selStart == s->selEnd) {
            if (s->selEnd >= len) return 0;
            // Delete with an empty selection widens it one character to the right, unless the
            // caret is already at the end.
            s->selEnd = s->selStart + 1;
          }
          Replace(hwnd, s, L"", true);
          return 0;
        default:
          // Other keys are swallowed here and never reach the default procedure.
          return 0;
      }
      s->selEnd = caret;
      if (!shift) s->selStart = caret;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // A click places the caret; with Shift it only moves the caret end. The mouse is captured so
      // that WM_MOUSEMOVE can drag the selection.
      SetFocus(hwnd);
      int at = CharAt(hwnd, s, GET_X_LPARAM(lParam));
      s->selEnd = at;
      if (!(wParam & MK_SHIFT)) s->selStart = at;
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Moves count only while this window holds the capture and the left button is down.
      if (GetCapture() == hwnd && (wParam & MK_LBUTTON)) {
        s->selEnd = CharAt(hwnd, s, GET_X_LPARAM(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd);
      // A double click selects the whole text, because an end of -1 means the end of the text.
      SendMessageW(hwnd, EM_SETSEL, 0, -1);
      return 0;
    case WM_SETFOCUS:
      // The focus flag decides whether Paint draws the caret or the selection at all.
      s->focus = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so the background is not erased first.
      return 1;
    case WM_PAINT:
      Paint(hwnd, s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace ktn::ui::detail
