// CToolTipCtrl: a tooltip window with its tools.
#pragma once
#include "UiApi.h"

#include <ui/Wnd.h>

class KTN_UI_API CToolTipCtrl : public CWnd {
 public:
  // The window is WS_POPUP plus style, owned by the parent's window, or by no window when parent
  // is null.
  BOOL Create(CWnd* parent, DWORD style = 0) {
    return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                    nullptr);
  }
  // A given rect is copied into ti.rect. With neither rect nor id, the tool becomes the whole
  // window: TTF_IDISHWND makes uId the window's own handle, and TTF_SUBCLASS lets the tooltip
  // watch that window's mouse messages itself. The text loses its const only to fit the record's
  // field.
  BOOL AddTool(CWnd* wnd, LPCWSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0) {
    TTTOOLINFOW ti{
        sizeof(TTTOOLINFOW), 0, wnd ? wnd->m_hWnd : nullptr, id, {}, nullptr, const_cast<LPWSTR>(text), 0, nullptr};
    if (rect) ti.rect = *rect;
    if (!rect && !id) {
      ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      ti.uId = reinterpret_cast<UINT_PTR>(ti.hwnd);
    }
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  }
  // DelTool and UpdateTipText name a tool by the hwnd and id pair, with uFlags 0.
  void DelTool(CWnd* wnd, UINT_PTR id = 0) {
    TTTOOLINFOW ti{sizeof(TTTOOLINFOW), 0, wnd ? wnd->m_hWnd : nullptr, id, {}, nullptr, nullptr, 0, nullptr};
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  void UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR id = 0) {
    TTTOOLINFOW ti{
        sizeof(TTTOOLINFOW), 0, wnd ? wnd->m_hWnd : nullptr, id, {}, nullptr, const_cast<LPWSTR>(text), 0, nullptr};
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  // The text is read into a 1024-character stack buffer whose size goes in wParam; buf starts
  // empty, so s is empty when nothing is written.
  void GetText(CString& s, CWnd* wnd, UINT_PTR id = 0) const {
    wchar_t buf[1024] = L"";
    TTTOOLINFOW ti{sizeof(TTTOOLINFOW), 0, wnd ? wnd->m_hWnd : nullptr, id, {}, nullptr, buf, 0, nullptr};
    SendMessage(TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&ti));
    s = buf;
  }
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  void Activate(BOOL on) { SendMessage(TTM_ACTIVATE, on); }
  // The width travels in lParam, and the answer is returned as an int.
  int SetMaxTipWidth(int w) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, w)); }
  // Relaying hands a mouse message to the tooltip so it can decide when to show or hide.
  void RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
  void Update() { SendMessage(TTM_UPDATE); }
};
