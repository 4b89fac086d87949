// Dialog boxes: the dialog class's default procedure, creation from a
// template, keyboard navigation, modal loops and their answer when headless.
#include <ui/Modal.h>
#include <ui/Resources.h>

#include "controls/Controls.h"
#include "dialogs/DialogNavigation.h"

#include <win/String.h>
#include "windows/MessageQueue.h"
#include "windows/WindowHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace ktn::ui;
using namespace ktn::ui::detail;

namespace {

// Handed from CreateDialogIndirectParamW to the dialog's WM_NCCREATE, which stores it in
// DWLP_DLGPROC. It is kept per thread, so creation on another thread cannot take it.
thread_local DLGPROC t_pendingProc = nullptr;
// Optional; it is asked when a modal loop runs dry and returns true when it acted on the dialog.
std::function<bool(HWND)> g_responder;

// These are window properties on the dialog. EndDialog sets kEnded and kResult, which the
// dialog-box loop polls and reads.
constexpr const wchar_t* kEnded = L"ktn.dialog.ended";
constexpr const wchar_t* kResult = L"ktn.dialog.result";
constexpr const wchar_t* kFocus = L"ktn.dialog.focus";
constexpr const wchar_t* kFont = L"ktn.dialog.font";  // made from the template; the dialog owns it
// Set by DM_SETDEFID. A stored 0 reads as unset, so DM_GETDEFID then searches the children.
constexpr const wchar_t* kDefId = L"ktn.dialog.defid";

DLGPROC ProcOf(HWND hwnd) { return reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC)); }

// These are the messages whose procedure return is the answer itself, rather than a handled flag
// with the answer in DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg) {
  return msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) ||
         msg == 0x0039 || msg == 0x002E || msg == 0x002F;
}

HWND FirstTabStop(HWND dlg) { return GetNextDlgTabItem(dlg, nullptr, FALSE); }

void SaveFocus(HWND dlg) {
  HWND f = GetFocus();
  if (f && IsChild(dlg, f)) SetPropW(dlg, kFocus, f);
}

// The saved control is used only while it still exists and is a child of the dialog; otherwise the
// first tab stop takes the focus, and nothing does if there is none.
void RestoreFocus(HWND dlg) {
  HWND f = static_cast<HWND>(GetPropW(dlg, kFocus));
  if (!f || !IsWindow(f) || !IsChild(dlg, f)) f = FirstTabStop(dlg);
  if (f) SetFocus(f);
}

LRESULT DefDlg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The brush from WM_CTLCOLORDLG paints the background, or the 3D face colour when none is
      // given; returning 1 marks it as erased.
      HBRUSH b = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      if (!b) b = GetSysColorBrush(COLOR_3DFACE);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, b);
      return 1;
    }
    case WM_CLOSE: {
      // Closing is a click on Cancel, posted so it runs after this message. A disabled Cancel
      // refuses with a beep, and a dialog with no Cancel button still gets the command with a null
      // sender.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_SETFOCUS:
      RestoreFocus(hwnd);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        SaveFocus(hwnd);
      else
        RestoreFocus(hwnd);
      return 0;
    case WM_KILLFOCUS:
      return 0;
    case WM_NEXTDLGCTL: {
      // A nonzero LOWORD(lParam) means wParam is the target control. Otherwise a nonzero wParam
      // moves back one tab stop and zero moves forward.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      FocusDialogControl(hwnd, target);
      return 0;
    }
    case DM_GETDEFID: {
      HANDLE id = GetPropW(hwnd, kDefId);
      if (id) return MAKELONG(reinterpret_cast<UINT_PTR>(id), DC_HASDEFID);
      // Without a stored id, the first child that reports DLGC_DEFPUSHBUTTON supplies it; the
      // answer is 0 when none does.
      for (HWND h = GetWindow(hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return MAKELONG(GetDlgCtrlID(h), DC_HASDEFID);
      return 0;
    }
    case DM_SETDEFID:
      SetPropW(hwnd, kDefId, reinterpret_cast<HANDLE>(wParam));
      return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

POINT BaseUnits(const DialogTemplate* tpl, HFONT* fontOut) {
  // A missing or zero size gives 9 points. At 96 pixels per inch that makes a height of -MulDiv(9,
  // 96, 72) = -12, that is, a 12-pixel character height.
  int pt = tpl && tpl->pointSize > 0 ? tpl->pointSize : 9;
  HFONT font = CreateFontW(-MulDiv(pt, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0,
                           tpl && tpl->fontFace ? tpl->fontFace : L"宋体");
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE sz{};
  const wchar_t* sample = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32W(dc, sample, 52, &sz);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // With fontOut the caller owns the font; otherwise it is freed here.
  if (fontOut)
    *fontOut = font;
  else
    DeleteObject(font);
  // sz.cx / 26 is twice the average letter width, and adding 1 then halving rounds it. A 52-letter
  // width of 318 gives 318 / 26 = 12, then (12 + 1) / 2 = 6. The vertical unit is the full font
  // height.
  return POINT{(sz.cx / 26 + 1) / 2, tm.tmHeight};
}

}  // namespace

namespace ktn::ui::detail {

namespace {

// DWLP_MSGRESULT is cleared before each call so a stale answer is never reused, and a procedure
// that destroys the dialog gets 0. For direct messages, a nonzero return, or any return to
// WM_INITDIALOG, is the answer. For the rest, nonzero means handled, with the answer in
// DWLP_MSGRESULT. Zero falls through to DefDlg.
LRESULT CallDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // At WM_NCCREATE the pending procedure is stored, so that message and the later creation
  // messages reach it.
  if (msg == WM_NCCREATE && t_pendingProc) {
    SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(t_pendingProc));
    t_pendingProc = nullptr;
  }
  if (DLGPROC p = ProcOf(hwnd)) {
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    INT_PTR r = p(hwnd, msg, wParam, lParam);
    if (!IsWindow(hwnd)) return 0;
    if (ReturnsDirectly(msg)) {
      if (r || msg == WM_INITDIALOG) return r;
    } else if (r) {
      return GetWindowLongPtrW(hwnd, DWLP_MSGRESULT);
    }
  }
  return DefDlg(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = CallDialogProc(hwnd, msg, wParam, lParam);
  // The template's font goes with the dialog, whatever its procedure answered.
  if (msg == WM_NCDESTROY)
    if (HANDLE font = RemovePropW(hwnd, kFont)) DeleteObject(font);
  return r;
}

}  // namespace ktn::ui::detail

HWND CreateDialogIndirectParamW(HINSTANCE module, const DialogTemplate* tpl, HWND parent, DLGPROC proc, LPARAM param) {
  if (!tpl) {
    SetLastError(1813);  // resource type not found
    return nullptr;
  }
  HFONT font = nullptr;
  POINT bu = BaseUnits(tpl, &font);
  // Dialog units become pixels: x in quarters of bu.x, y in eighths of bu.y. With bu = (6, 16), a
  // 200 by 100 template becomes 300 by 200 pixels.
  auto dx = [&](int v) { return MulDiv(v, bu.x, 4); };
  auto dy = [&](int v) { return MulDiv(v, bu.y, 8); };
  // The window is created hidden; the template's WS_VISIBLE is applied only after WM_INITDIALOG.
  DWORD style = tpl->style & ~WS_VISIBLE;
  RECT r{0, 0, dx(tpl->cx), dy(tpl->cy)};
  // Grows the client size to the outer window size for the style's frame and caption.
  AdjustWindowRectEx(&r, style, FALSE, tpl->exStyle);
  int x = dx(tpl->x), y = dy(tpl->y);
  if (!(style & WS_CHILD)) {
    RECT owner{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent) GetWindowRect(parent, &owner);
    // Top-level dialogs are placed within the owner's rectangle, or within the screen when there
    // is no owner. DS_CENTER or a 0,0 position centres them: a 300-wide dialog over a 1000-wide
    // owner at left 100 gets x = 100 + (1000 - 300) / 2 = 450. Other positions are offsets from
    // the owner's corner.
    if (tpl->style & DS_CENTER || (x == 0 && y == 0)) {
      x = owner.left + ((owner.right - owner.left) - (r.right - r.left)) / 2;
      y = owner.top + ((owner.bottom - owner.top) - (r.bottom - r.top)) / 2;
    } else {
      x += owner.left;
      y += owner.top;
    }
  }
  t_pendingProc = proc;
  HWND dlg = CreateWindowExW(tpl->exStyle, WC_DIALOG, tpl->caption ? tpl->caption : L"", style, x, y, r.right - r.left,
                             r.bottom - r.top, parent, nullptr, module, nullptr);
  // Cleared also when creation failed, so a later window cannot pick it up.
  t_pendingProc = nullptr;
  if (!dlg) {
    // The font is not yet a property of the dialog, so it is freed here.
    DeleteObject(font);
    return nullptr;
  }
  SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // From here on, DialogProc frees the font at WM_NCDESTROY.
  SetPropW(dlg, kFont, font);
  for (const DialogItemTemplate& it : tpl->items) {
    // Every item is forced to be a child, and its id travels in the menu parameter. An item that
    // fails to create is skipped.
    HWND c = CreateWindowExW(it.exStyle, it.className, it.text ? it.text : L"", it.style | WS_CHILD, dx(it.x), dy(it.y),
                             dx(it.cx), dy(it.cy), dlg, reinterpret_cast<HMENU>(static_cast<INT_PTR>(it.id)), module,
                             nullptr);
    if (c) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  HWND first = FirstTabStop(dlg);
  // A nonzero answer asks for the default focus. The first tab stop is read again, since
  // initialisation may have changed the controls, and saved for RestoreFocus; it takes the focus
  // at once only for a visible template.
  if (SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dlg)) {
    first = FirstTabStop(dlg);
    if (first) {
      SetPropW(dlg, kFocus, first);
      if (tpl->style & WS_VISIBLE) SetFocus(first);
    }
  }
  if (IsWindow(dlg) && (tpl->style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOWNORMAL);
  // A procedure that destroyed the dialog during initialisation gives null.
  return IsWindow(dlg) ? dlg : nullptr;
}

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  // Only numeric template ids are supported; a string name fails.
  if (!IS_INTRESOURCE(name)) return nullptr;
  return CreateDialogIndirectParamW(
      module, FindDialogTemplate(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))), parent, proc, param);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE module, const DialogTemplate* tpl, HWND parent, DLGPROC proc, LPARAM param) {
  if (!tpl) return -1;
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  // The copy without WS_VISIBLE keeps the dialog hidden until the owner is disabled.
  DialogTemplate visible = *tpl;
  visible.style &= ~WS_VISIBLE;
  HWND dlg = CreateDialogIndirectParamW(module, &visible, owner, proc, param);
  if (!dlg) return -1;
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  INT_PTR result = IDCANCEL;
  // A dialog ended during WM_INITDIALOG is never shown, and no loop runs.
  if (!GetPropW(dlg, kEnded)) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    RestoreFocus(dlg);
    RunModalLoop(
        dlg, [dlg] { return !IsWindow(dlg) || GetPropW(dlg, kEnded) != nullptr; }, nullptr);
  }
  // The result lives in a property, so it is read before destruction; a dialog destroyed by other
  // means yields IDCANCEL.
  if (IsWindow(dlg)) result = reinterpret_cast<INT_PTR>(GetPropW(dlg, kResult));
  // The owner is enabled again before the dialog goes, so it can take activation back.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  if (!IS_INTRESOURCE(name)) return -1;
  return DialogBoxIndirectParamW(
      module, FindDialogTemplate(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))), parent, proc, param);
}

// Only marks the dialog as ended; the loop of DialogBoxIndirectParamW polls kEnded and destroys
// the window itself. The posted WM_NULL wakes a loop blocked in WaitMessage.
BOOL EndDialog(HWND dlg, INT_PTR result) {
  if (!IsWindow(dlg)) return FALSE;
  SetPropW(dlg, kResult, reinterpret_cast<HANDLE>(result));
  SetPropW(dlg, kEnded, reinterpret_cast<HANDLE>(1));
  ShowWindow(dlg, SW_HIDE);
  PostMessageW(dlg, WM_NULL, 0, 0);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  POINT bu = BaseUnits(nullptr, nullptr);
  return MAKELONG(bu.x, bu.y);
}

BOOL MapDialogRect(HWND dlg, LPRECT r) {
  if (!r || !IsWindow(dlg)) return FALSE;
  // Uses the base units of the default font, scaling as at creation: with bu.x = 6, a left of 4
  // becomes 6.
  POINT bu = BaseUnits(nullptr, nullptr);
  r->left = MulDiv(r->left, bu.x, 4);
  r->right = MulDiv(r->right, bu.x, 4);
  r->top = MulDiv(r->top, bu.y, 8);
  r->bottom = MulDiv(r->bottom, bu.y, 8);
  return TRUE;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND b = GetDlgItem(dlg, id);
  if (!b) return FALSE;
  SendMessageW(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  // A missing button reads as 0, unchecked.
  return b ? static_cast<UINT>(SendMessageW(b, BM_GETCHECK, 0, 0)) : 0;
}

namespace ktn::ui::detail {
bool AskModalResponder(HWND modalWindow) {
  // The responder is asked first. Without one, or when it declines, a shown display waits for real
  // input and counts as answered; otherwise false tells the caller that nobody will answer.
  if (g_responder && g_responder(modalWindow)) return true;
  if (!PresenterShows()) return false;
  WaitMessage();  // the person at the display goes on
  return true;
}

// Takes the next message off the queue without dispatching it. An empty queue asks the responder
// each time and gives up once no one answers. WM_QUIT is posted again for the outer loop and ends
// the capture. Returns true only while hwnd still holds the capture and exists.
bool NextCapturedMessage(HWND hwnd, MSG& m) {
  while (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
    if (!AskModalResponder(hwnd)) return false;
  if (m.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  return GetCapture() == hwnd && IsWindow(hwnd);
}
}  // namespace ktn::ui::detail

namespace ktn::ui {

void SetModalResponder(std::function<bool(HWND)> responder) { g_responder = std::move(responder); }

UINT UnansweredMessage() {
  // Registered on first use, once per process, through the static's initialisation.
  static UINT id = RegisterWindowMessageW(L"KtnModalUnanswered");
  return id;
}

void RunModalLoop(HWND dlg, const std::function<bool()>& done, const std::function<bool(MSG*)>& preTranslate) {
  // Counts consecutive passes that found no message; any message resets it.
  int idle = 0;
  while (!done()) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      idle = 0;
      if (m.message == WM_QUIT) {
        // Posted again so the enclosing message loop also sees the quit.
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      // A true preTranslate consumes the message; otherwise the dialog's keyboard handling goes
      // first, then normal dispatch.
      if (preTranslate && preTranslate(&m)) continue;
      if (!IsDialogMessageW(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      continue;
    }
    // With a display shown, the loop never closes the dialog itself.
    if (PresenterShows()) {
      // a person at the display answers: wait for them (a responder may act
      // for them each time the loop runs dry)
      if (!(g_responder && g_responder(dlg))) WaitMessage();
      continue;
    }
    // Nothing to do: whoever answers dialogs for this run decides now.
    if (++idle == 1 && g_responder && g_responder(dlg)) continue;
    if (idle == 1) continue;
    // The dialog may answer UnansweredMessage itself; a nonzero answer that also ends it stops the
    // loop.
    if (SendMessageW(dlg, UnansweredMessage(), 0, 0) && done()) break;
    if (!g_responder) {
      wchar_t title[256] = L"";
      GetWindowTextW(dlg, title, 256);
      // Without a responder, the closing is logged with the dialog's title in UTF-8.
      std::fprintf(stderr, "[dialog] \"%s\" closed: nobody answers it\n", CString(title).ToUtf8().c_str());
    }
    // Cancel is pressed first so the dialog's own handler runs; EndDialog ends it directly only if
    // that did not.
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (!done()) EndDialog(dlg, IDCANCEL);
    // a dialog that refuses to end is left to the caller's flag
    if (!done()) break;
  }
}

}  // namespace ktn::ui
