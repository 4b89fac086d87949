// The base of the built-in controls: one object per control window, made when
// the window is created and freed when it is destroyed, answering the messages
// of its class; what it leaves goes to the window's default processing.
#pragma once

#include <ui/CommCtrl.h>
#include <ui/WinGdi.h>
#include <win/String.h>

#include <string>

namespace ktn::ui::detail {

class Control {
 public:
  Control() = default;
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The window procedure of a built-in class whose windows are controls of kind T.
  template <class T>
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) Attach(hwnd, new T);
    return Dispatch(hwnd, msg, wParam, lParam);
  }

 protected:
  // The control's answer to a message; ends with Default() for what it leaves.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  // Paints the whole client area, client; nothing erases the background before.
  virtual void Paint(HDC dc, const RECT& client) = 0;

  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) const;
  DWORD Style() const;
  void Invalidate() const;

  // WM_COMMAND notification to the parent.
  void NotifyParent(UINT code) const;
  // WM_NOTIFY to the parent: fills hdr, the head of the notification's structure, and
  // returns the parent's answer (0 without a parent).
  LRESULT SendNotify(NMHDR& hdr, UINT code) const;
  // A notification that is its header alone (NM_CLICK and the like).
  LRESULT SendNotify(UINT code) const;
  // The colour message to the parent; the brush to fill with (the default when the parent gives none).
  HBRUSH ParentColor(HDC dc, UINT msg) const;
  // Selects the control's font into the DC; returns the previous font.
  HGDIOBJ UseFont(HDC dc) const;
  // The height of a line of text in the control's font.
  int FontHeight() const;
  std::wstring Text() const;

  HWND m_hwnd = nullptr;

 private:
  static void Attach(HWND hwnd, Control* control);
  static LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

}  // namespace ktn::ui::detail
