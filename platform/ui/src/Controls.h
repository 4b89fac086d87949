// The built-in window classes and helpers their window procedures share.
#pragma once

#include <ui/CommCtrl.h>
#include <win/String.h>
#include <ui/WinGdi.h>

#include <string>

namespace ktn::ui::detail {

void RegisterControlClasses();

LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);

// Messages the built-in controls and their classes pass among themselves.
constexpr UINT kHeaderCount = WM_USER + 0x7F0;  // to a list view from its header: how many columns
constexpr UINT kSetCheck = WM_USER + 0x7F1;     // to a list box: an item's check state (wParam item, lParam state)
constexpr UINT kGetCheck = WM_USER + 0x7F2;     // to a list box: an item's check state (wParam item)

// A control's own state object, kept in its window's extra bytes.
template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, 0));
}
template <class T>
T* CreateState(HWND hwnd) {
  T* s = new T;
  SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(s));
  return s;
}
template <class T>
void DestroyState(HWND hwnd) {
  delete StateOf<T>(hwnd);
  SetWindowLongPtrW(hwnd, 0, 0);
}

// WM_COMMAND notification to the parent.
void NotifyParent(HWND hwnd, UINT code);
// WM_NOTIFY to the parent: fills hdr, the head of the notification's structure, and
// returns the parent's answer (0 without a parent).
LRESULT SendNotify(HWND hwnd, NMHDR& hdr, UINT code);
// A notification that is its header alone (NM_CLICK and the like).
LRESULT SendNotify(HWND hwnd, UINT code);
// The colour message to the parent; the brush to fill with (the default when the parent gives none).
HBRUSH ParentColor(HWND hwnd, HDC dc, UINT msg);
// Selects the control's font into the DC; returns the previous font.
HGDIOBJ UseControlFont(HWND hwnd, HDC dc);
// The height of a line of text in the control's font.
int ControlFontHeight(HWND hwnd);
std::wstring WindowText(HWND hwnd);

}  // namespace ktn::ui::detail
