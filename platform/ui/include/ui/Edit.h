// CEdit: an edit control.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

// Each member sends one standard edit-control message, so the window must exist before any call.
class KTN_UI_API CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is always added, so the control is a child of parent and id becomes its control id.
    return CreateEx(0, WC_EDIT, nullptr, style | WS_CHILD, rect, parent, id);
  }
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // EM_SETSEL alone does not move the view; EM_SCROLLCARET brings the caret into sight unless
    // noScroll is set.
    if (!noScroll) SendMessage(EM_SCROLLCARET);
  }
  void SetSel(DWORD sel, BOOL noScroll = FALSE) {
    // Unpacks the form GetSel() returns: start in the low word, end in the high word, with 0xFFFF
    // turned into -1, e.g. 0xFFFF0000 becomes SetSel(0, -1).
    SetSel(LOWORD(sel), HIWORD(sel) == 0xFFFF ? -1 : HIWORD(sel), noScroll);
  }
  void GetSel(int& start, int& end) const {
    DWORD a = 0, b = 0;
    // EM_GETSEL writes the start and the end into the two DWORDs passed by address, so positions
    // past 65535 stay whole here.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    start = static_cast<int>(a);
    end = static_cast<int>(b);
  }
  // Packed form with start in the low word and end in the high word.
  DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
  void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
  }
  // A limit of 0 is passed to EM_LIMITTEXT as it stands, and the control takes it as its largest
  // limit.
  void LimitText(int n = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(n)); }
  void SetLimitText(UINT n) { SendMessage(EM_LIMITTEXT, n); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
  BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  void Cut() { SendMessage(WM_CUT); }
  void Copy() { SendMessage(WM_COPY); }
  void Paste() { SendMessage(WM_PASTE); }
  void Clear() { SendMessage(WM_CLEAR); }
  BOOL SetReadOnly(BOOL ro = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, ro)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL m = TRUE) { SendMessage(EM_SETMODIFY, m); }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  void SetPasswordChar(wchar_t c) { SendMessage(EM_SETPASSWORDCHAR, c); }
};
