// The dialog manager's keyboard: Tab and Shift+Tab through the tab stops, arrow keys within a
// group (radio buttons checked as the focus reaches them), Enter to the focused or default push
// button, Esc to IDCANCEL, access keys ('&' in a control's text, with or without Alt). Each
// control says what it keeps for itself through WM_GETDLGCODE.
#include "dialogs/DialogNavigation.h"

#include <ui/CommCtrl.h>
#include <ui/WinUser.h>

#include <cwctype>
#include <string>

using namespace ktn::ui::detail;

namespace {

constexpr size_t kNowhere = static_cast<size_t>(-1);

bool IsDialogClass(HWND h) {
  wchar_t cls[16] = L"";
  GetClassNameW(h, cls, 16);
  return std::wstring(cls) == L"#32770";
}

// A child whose own children are the dialog's controls (a page of a dialog, a dialog bar).
bool IsControlParent(HWND h) {
  if (GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) return true;
  return IsDialogClass(h) && (GetWindowLongW(h, GWL_STYLE) & DS_CONTROL);
}

bool Usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

bool IsTabStop(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP) && Usable(h); }

void Collect(HWND parent, std::vector<HWND>& out) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (IsControlParent(h) && Usable(h)) {
      Collect(h, out);
      continue;
    }
    out.push_back(h);
  }
}

// Where a window stands among the controls: itself, or the control it is part of (the edit
// of a combo box).
size_t PositionOf(const std::vector<HWND>& controls, HWND h) {
  for (; h; h = GetParent(h))
    for (size_t i = 0; i < controls.size(); ++i)
      if (controls[i] == h) return i;
  return kNowhere;
}

LRESULT CodeOf(HWND h, const MSG* m = nullptr) {
  return SendMessageW(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m));
}

// The first tab stop after (or before) a place among the controls; the first (or last) of all
// from nowhere.
HWND NextTabStop(const std::vector<HWND>& controls, size_t at, bool previous) {
  const size_t n = controls.size();
  for (size_t k = 1; k <= n; ++k) {
    size_t i = at == kNowhere ? (previous ? n - k : k - 1) : (previous ? at + n - k : at + k) % n;
    if (IsTabStop(controls[i])) return controls[i];
  }
  return nullptr;
}

// The character a text's access key stands for ("关闭(&C)": 'C'), 0 when it has none.
wchar_t AccessKeyOf(const std::wstring& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;  // "&&" is an ampersand
      continue;
    }
    return static_cast<wchar_t>(std::towupper(text[i + 1]));
  }
  return 0;
}

bool HasPrefixes(HWND h, LRESULT code) {
  if (!(code & (DLGC_STATIC | DLGC_BUTTON))) return false;
  wchar_t cls[16] = L"";
  GetClassNameW(h, cls, 16);
  return !(std::wstring(cls) == L"Static" && (GetWindowLongW(h, GWL_STYLE) & SS_NOPREFIX));
}

// The arrow keys in a group: the focus goes to the next control of the group, a radio button
// reached that is not checked is clicked.
void MoveInGroup(HWND dlg, const MSG* m) {
  bool previous = m->wParam == VK_LEFT || m->wParam == VK_UP;
  HWND next = GetNextDlgGroupItem(dlg, m->hwnd, previous);
  if (!next) return;
  if (CodeOf(next, m) == (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
    SetFocus(next);
    if ((GetWindowLongW(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
        SendMessageW(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
      SendMessageW(next, BM_CLICK, 0, 0);
    return;
  }
  SendMessageW(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

void PressReturn(HWND dlg) {
  // a push button with the focus is pressed itself; else the default one (IDOK without one)
  HWND focus = GetFocus();
  if (focus && IsChild(dlg, focus) && (CodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED), reinterpret_cast<LPARAM>(focus));
    return;
  }
  LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0);
  int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  HWND b = GetDlgItem(dlg, id);
  if (b && !IsWindowEnabled(b)) {
    MessageBeep(0);
    return;
  }
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

}  // namespace

namespace ktn::ui::detail {

std::vector<HWND> DialogControls(HWND dlg) {
  std::vector<HWND> out;
  Collect(dlg, out);
  return out;
}

void FocusDialogControl(HWND dlg, HWND control) {
  if (!control || !IsChild(dlg, control)) return;
  SetFocus(control);
  if (GetFocus() == control && (CodeOf(control) & DLGC_HASSETSEL)) SendMessageW(control, EM_SETSEL, 0, -1);
}

bool RunAccessKey(HWND dlg, HWND from, wchar_t key) {
  const wchar_t wanted = static_cast<wchar_t>(std::towupper(key));
  if (!wanted || wanted == L'&') return false;
  const std::vector<HWND> controls = DialogControls(dlg);
  const size_t n = controls.size();
  const size_t at = PositionOf(controls, from);
  for (size_t k = 1; k <= n; ++k) {
    size_t i = at == kNowhere ? k - 1 : (at + k) % n;
    HWND h = controls[i];
    if (!Usable(h)) continue;
    LRESULT code = CodeOf(h);
    if (!HasPrefixes(h, code)) continue;
    int length = GetWindowTextLengthW(h);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(h, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    if (AccessKeyOf(text) != wanted) continue;
    if (code & DLGC_STATIC) {
      // a label names the control after it
      FocusDialogControl(dlg, NextTabStop(controls, i, false));
    } else {
      SendMessageW(h, BM_CLICK, 0, 0);
    }
    return true;
  }
  return false;
}

}  // namespace ktn::ui::detail

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!IsWindow(dlg)) return nullptr;
  const std::vector<HWND> controls = DialogControls(dlg);
  if (controls.empty()) return nullptr;
  return NextTabStop(controls, ctl ? PositionOf(controls, ctl) : kNowhere, previous != FALSE);
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!IsWindow(dlg)) return nullptr;
  const std::vector<HWND> controls = DialogControls(dlg);
  size_t at = PositionOf(controls, ctl);
  if (at == kNowhere) return nullptr;
  // the group runs from the control with WS_GROUP at or before this one to the next with it
  size_t first = at;
  while (first > 0 && !(GetWindowLongW(controls[first], GWL_STYLE) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < controls.size() && !(GetWindowLongW(controls[end], GWL_STYLE) & WS_GROUP)) ++end;
  const size_t n = end - first;
  for (size_t k = 1; k < n; ++k) {
    size_t i = first + (previous ? (at - first + n - k) : (at - first + k)) % n;
    HWND h = controls[i];
    // labels in a group never take the focus
    if (Usable(h) && !(CodeOf(h) & DLGC_STATIC)) return h;
  }
  return controls[at];
}

BOOL IsDialogMessageW(HWND dlg, LPMSG m) {
  if (!m || !IsWindow(dlg) || !(m->hwnd == dlg || IsChild(dlg, m->hwnd))) return FALSE;
  switch (m->message) {
    case WM_KEYDOWN: {
      LRESULT code = CodeOf(m->hwnd, m);
      if (code & DLGC_WANTMESSAGE) break;
      switch (m->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          SendMessageW(dlg, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, FALSE);
          return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
          if (code & DLGC_WANTARROWS) break;
          MoveInGroup(dlg, m);
          return TRUE;
        case VK_RETURN:
          PressReturn(dlg);
          return TRUE;
        case VK_ESCAPE:
          SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
          return TRUE;
      }
      break;
    }
    case WM_CHAR: {
      LRESULT code = CodeOf(m->hwnd, m);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      if (m->wParam == L'\t' && (code & DLGC_WANTTAB)) break;
      if (RunAccessKey(dlg, m->hwnd, static_cast<wchar_t>(m->wParam))) return TRUE;
      // the keys the dialog answers type nothing into a control that did not ask for them
      if (m->wParam == L'\t' || m->wParam == L'\r' || m->wParam == 27) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (RunAccessKey(dlg, m->hwnd, static_cast<wchar_t>(m->wParam))) return TRUE;
      break;
  }
  TranslateMessage(m);
  DispatchMessageW(m);
  return TRUE;
}
