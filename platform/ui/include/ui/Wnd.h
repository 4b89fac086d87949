// CWnd: the framework's window object. Messages reach virtual handlers
// (OnPaint, OnSize, OnTimer, OnLButtonDown, OnCommand...) through WindowProc;
// a handler that does not act calls the base, which runs the window's default
// processing. Child notifications are first offered to the child itself
// (reflection) and then to the parent.
#pragma once
#include "UiApi.h"

#include <ui/CommCtrl.h>
#include <ui/Rect.h>
#include <ui/WinGdi.h>
#include <win/MessageBox.h>
#include <win/String.h>

// Only declared here: this header names these classes through pointers, so it compiles without
// their definitions.
class CDC;
class CFont;
class CMenu;
class CScrollBar;
class CFrameWnd;

// Framework flags of a window object.
#define WF_CONTINUEMODAL 0x0004
#define WF_MODALLOOP 0x0008

class KTN_UI_API CWnd {
 public:
  CWnd();
  explicit CWnd(HWND attachTo);
  virtual ~CWnd();
  // Copying is deleted, so window objects are passed by pointer or reference; equality below
  // compares handles, not object identity.
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Null by default; the conversion to HWND and GetSafeHwnd both return it as is, so each yields
  // null for an object that holds no window.
  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }
  // Equal whenever the handles match, so two distinct objects on one window compare equal, and so
  // do two objects that both hold null.
  bool operator==(const CWnd& o) const { return m_hWnd == o.m_hWnd; }

  // Creation and the handle map.
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      LPVOID param = nullptr);
  // This overload takes a RECT and a CWnd parent; the one below takes position and size as
  // separate ints, a raw HWND parent, and an HMENU that, as in Win32, holds a child's id when the
  // window is a child and a menu otherwise.
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int w, int h,
                HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  static CWnd* GetCapture();
  static CWnd* GetDesktopWindow();
  static CWnd* WindowFromPoint(POINT pt);

  // Tree and identity.
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CFrameWnd* GetTopLevelFrame() const;
  CFrameWnd* GetParentFrame() const;
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* out) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetWindow(UINT cmd) const;
  CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const;
  BOOL IsChild(const CWnd* wnd) const;
  CWnd* SetParent(CWnd* parent);
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;

  // Text.
  void SetWindowText(LPCWSTR text);
  int GetWindowText(LPWSTR buffer, int size) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCWSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  // ok may be null when the caller does not need to know whether the text parsed as a number.
  UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;

  // Geometry.
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT p) const;
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const;
  void ScreenToClient(LPRECT r) const;
  void MapWindowPoints(CWnd* to, LPRECT r) const;
  void MapWindowPoints(CWnd* to, LPPOINT p, UINT count) const;
  void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  // after is the window this one is placed behind, or one of the markers wndTop, wndBottom,
  // wndTopMost and wndNoTopMost declared below.
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  BOOL ShowWindow(int cmd);
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* p) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* p);
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void BringWindowToTop();
  int SetWindowRgn(HRGN rgn, BOOL redraw);

  // The window's own scroll bars (SB_HORZ, SB_VERT).
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
  // mask defaults to SIF_ALL, which asks for range, page, position and track position in one call.
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  void ShowScrollBar(UINT bar, BOOL show = TRUE);
  BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);

  // Focus, activation, capture.
  CWnd* SetFocus();
  CWnd* SetActiveWindow();
  BOOL SetForegroundWindow();
  CWnd* SetCapture();
  void GotoDlgCtrl(CWnd* ctl);

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void UpdateWindow();
  // With rect and rgn both null, the default flags invalidate the whole client area, erase its
  // background and paint it before returning.
  BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN rgn = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  // Win32 expects each device context from GetDC or GetWindowDC to be given back; ReleaseDC is the
  // counterpart here.
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);
  // big chooses the large icon (TRUE) or the small one shown in the caption (FALSE).
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  // The window's system menu (Menu.h); null without WS_SYSMENU or when `revert`.
  CMenu* GetSystemMenu(BOOL revert) const;

  // Messages and timers.
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // With proc null, Win32 delivers each tick as WM_TIMER to this window, which reaches OnTimer
  // with the same id; KillTimer takes that id to stop it.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  // m_hWnd is passed as the owner, so this window is disabled while the box is up; with no window
  // the box has no owner. Returns the id of the button pressed, such as IDOK.
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK) const {
    return ::MessageBoxW(m_hWnd, text, caption, type);
  }
  BOOL KillTimer(UINT_PTR id);

  // Modal loops.
  virtual int RunModalLoop(DWORD flags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int result);

  // The message path.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* msg);
  // cs is passed by non-const reference, so an override can change the creation parameters it
  // receives.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PreSubclassWindow();
  virtual void PostNcDestroy();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Reflected notifications: return TRUE to keep them from the parent.
  virtual BOOL OnReflectedCommand(UINT code, LRESULT* result);
  virtual BOOL OnReflectedNotify(NMHDR* header, LRESULT* result);
  virtual HBRUSH CtlColor(CDC* dc, UINT ctlColor);
  virtual BOOL OnReflectedDrawItem(LPDRAWITEMSTRUCT dis);
  // Runs the default processing of the message being handled.
  LRESULT Default();
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
  static const MSG* GetCurrentMessage();

  // Handlers.
  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnClose();
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnSizing(UINT edge, LPRECT rect);
  virtual void OnMove(int x, int y);
  virtual void OnWindowPosChanging(WINDOWPOS* wp);
  virtual void OnWindowPosChanged(WINDOWPOS* wp);
  virtual void OnGetMinMaxInfo(MINMAXINFO* mmi);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnNcPaint();
  virtual LRESULT OnNcHitTest(CPoint point);
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnEnable(BOOL enable);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDblClk(UINT flags, CPoint point);
  virtual void OnMButtonDown(UINT flags, CPoint point);
  virtual void OnMButtonUp(UINT flags, CPoint point);
  // delta is signed: positive when the wheel turns away from the user, one notch being WHEEL_DELTA
  // (120); finer wheels send smaller steps.
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  // Win32 sends WM_MOUSEHOVER and WM_MOUSELEAVE only after TrackMouseEvent has asked for them, and
  // each request yields one message.
  virtual void OnMouseHover(UINT flags, CPoint point);
  virtual void OnMouseLeave();
  virtual void OnCaptureChanged(CWnd* wnd);
  virtual void OnNcLButtonDown(UINT hitTest, CPoint point);
  virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  // Answers WM_GETDLGCODE with DLGC_ bits that tell a dialog which keys, such as arrows, Tab or
  // characters, the window keeps for itself instead of the dialog's navigation.
  virtual UINT OnGetDlgCode();
  // pos matters only for SB_THUMBPOSITION and SB_THUMBTRACK, and the message carries just 16 bits
  // of it, so a range beyond 65535 reads the position through GetScrollInfo instead.
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual HCURSOR OnQueryDragIcon();
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  virtual void OnContextMenu(CWnd* wnd, CPoint point);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  virtual BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
  // drop is the HDROP of WM_DROPFILES, which Win32 sends only to windows that accept files
  // (WS_EX_ACCEPTFILES or DragAcceptFiles).
  virtual void OnDropFiles(HANDLE drop);

  // Places in the Z order for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  WNDPROC m_pfnSuper = nullptr;
  // Holds WF_ bits such as WF_CONTINUEMODAL (0x0004) and WF_MODALLOOP (0x0008); they are separate
  // bits, so set, clear and test them with bitwise operators rather than assigning or comparing
  // the whole value.
  int m_nFlags = 0;
  int m_nModalResult = 0;

 protected:
  friend struct CWndAccess;
};

// Frame windows, views and applications look for these.
KTN_UI_API CWnd* AfxGetMainWnd();
// Its signature matches WNDPROC, so it can serve as a window class's procedure.
KTN_UI_API LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Returns the class name as a wide string, the form className takes in Create and CreateEx; each
// optional argument may stay null.
KTN_UI_API LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                       HICON icon = nullptr);
