// CWndHook: sees every message of one window before the window's own
// procedure does. Installed hooks are kept in a process-wide map from window
// handle to hook; the hooked window keeps its previous procedure in the
// property "WndHock_OldProc". A hook lives until its window is destroyed
// (WM_NCDESTROY), when it deletes itself and gives the window its previous
// procedure back. User-interface thread only.
#pragma once

#include <ui/Afxwin.h>

class AFX_EXT_CLASS CWndHook {
 public:
  CWndHook();
  virtual ~CWndHook();
  CWndHook(const CWndHook&) = delete;
  CWndHook& operator=(const CWndHook&) = delete;

  // Puts the hook on the window. True also when the window already has a
  // hook (this one then stays unused); false when the window's procedure
  // cannot be replaced.
  BOOL Install(HWND hWnd);
  HWND GetHookedWnd() const { return m_hWnd; }

  // The hook installed on the window, or null.
  static CWndHook* FromHandle(HWND hWnd);

  // The hooked window is being destroyed: the hook deletes itself.
  virtual void OnDestroy();
  // Every message of the window. Clearing bCallDefault returns the result at
  // once; otherwise the window's own procedure runs too and its result counts.
  virtual LRESULT OnMessageHook(MSG* pMsg, int& bCallDefault);

 protected:
  HWND m_hWnd = nullptr;

 private:
  static LRESULT CALLBACK HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
