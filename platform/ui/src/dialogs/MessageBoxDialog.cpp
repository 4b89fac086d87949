// Message boxes as real dialogs: the window system answers the platform's
// message-box service with a dialog of the text and the style's buttons.
// Headless, when nobody answers the dialog, it takes its default button and
// prints caption and text to standard error.
#include <ui/CommCtrl.h>
#include <ui/Modal.h>
#include <ui/Resources.h>

#include <win/MessageBox.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One push button of a box: the ID it ends the dialog with and its text.
struct Button {
  int id;
  const wchar_t* text;
};

// Any type not listed, MB_OK among them, gives a single OK button.
std::vector<Button> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, L"确定"}, {IDCANCEL, L"取消"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, L"中止(&A)"}, {IDRETRY, L"重试(&R)"}, {IDIGNORE, L"忽略(&I)"}};
    case MB_YESNOCANCEL:
      return {{IDYES, L"是(&Y)"}, {IDNO, L"否(&N)"}, {IDCANCEL, L"取消"}};
    case MB_YESNO:
      return {{IDYES, L"是(&Y)"}, {IDNO, L"否(&N)"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, L"重试(&R)"}, {IDCANCEL, L"取消"}};
  }
  return {{IDOK, L"确定"}};
}

// The system icon of the style's MB_ICON* kind, null for none.
LPCWSTR IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
  }
  return nullptr;
}

// The icon's control, as the system numbers it.
constexpr int kIconId = 20;

// defaultAnswer is the default button's ID. It answers when nobody answers the dialog and when the
// dialog cannot run.
struct BoxState {
  const ktn::MessageBoxRequest* request;
  int defaultAnswer;
};

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dlg, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lParam);
    auto* st = reinterpret_cast<BoxState*>(lParam);
    if (LPCWSTR icon = IconOf(st->request->style))
      SendMessageW(GetDlgItem(dlg, kIconId), STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
    return TRUE;
  }
  // Escape and the close box arrive here as IDCANCEL clicks.
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    int id = LOWORD(wParam);
    // For example, an MB_OK box closed with Escape answers IDOK. Escape on MB_YESNO or
    // MB_ABORTRETRYIGNORE is ignored, and the box stays open.
    if (id == IDCANCEL && !GetDlgItem(dlg, IDCANCEL)) {
      // Escape or closing: only a box with a way out may be left that way
      if (GetDlgItem(dlg, IDOK) && !GetDlgItem(dlg, IDNO))
        id = IDOK;
      else
        return TRUE;
    }
    EndDialog(dlg, id);
    return TRUE;
  }
  // Headless: the caption and text go to standard error and the box ends with its default button.
  if (msg == ktn::ui::UnansweredMessage() && state) {
    std::fprintf(stderr, "[%s] %s\n", state->request->caption.ToUtf8().c_str(), state->request->text.ToUtf8().c_str());
    EndDialog(dlg, state->defaultAnswer);
    SetWindowLongPtrW(dlg, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  return FALSE;
}

int ShowBox(const ktn::MessageBoxRequest& request) {
  std::vector<Button> buttons = ButtonsOf(request.style);
  // The default-button bits count from zero: MB_DEFBUTTON2 gives 1. An index past the last button
  // falls back to the first.
  int def = static_cast<int>((request.style & MB_DEFMASK) >> 8);
  if (def >= static_cast<int>(buttons.size())) def = 0;
  // size the box to the text, in dialog units
  LONG units = GetDialogBaseUnits();
  int bx = LOWORD(units), by = HIWORD(units);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  HGDIOBJ old = SelectObject(dc, font);
  RECT tr{0, 0, 400, 0};
  // The width stays fixed at 400 pixels; DT_CALCRECT only grows the height as the text wraps.
  DrawTextW(dc, request.text, -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  // Pixels become dialog units as x * 4 / bx and y * 8 / by. For example, with bx = 8, 300 pixels
  // give 150 units, plus 2. The text gets at least 60 by 10 units.
  short textW = static_cast<short>(std::max<int>(MulDiv(tr.right, 4, bx) + 2, 60));
  short textH = static_cast<short>(std::max<int>(MulDiv(tr.bottom, 8, by) + 2, 10));
  // Each button is 50 units wide with a 6-unit gap, so 56 per button less the last gap: three
  // buttons take 162.
  short buttonsW = static_cast<short>(buttons.size() * 56 - 6);
  // the icon, 32 pixels square, stands left of the text
  bool icon = IconOf(request.style) != nullptr;
  short iconW = static_cast<short>(MulDiv(32, 4, bx)), iconH = static_cast<short>(MulDiv(32, 8, by));
  short textX = static_cast<short>(icon ? 10 + iconW + 8 : 10);
  if (icon) textH = std::max(textH, iconH);
  // The wider of text and buttons, plus a 10-unit margin on each side.
  short width = static_cast<short>(std::max<int>(textX - 10 + textW, buttonsW) + 20);
  ktn::ui::DialogTemplate tpl{0,
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                              0,
                              0,
                              0,
                              width,
                              static_cast<short>(textH + 42),
                              request.caption,
                              nullptr,
                              9,
                              {}};
  if (icon) tpl.items.push_back({L"Static", L"", kIconId, WS_VISIBLE | SS_ICON, 0, 10, 10, iconW, iconH});
  tpl.items.push_back({L"Static", request.text, 0xFFFF, WS_VISIBLE | SS_NOPREFIX, 0, textX, 10, textW, textH});
  // Right-aligns the row of buttons inside the right margin.
  short x = static_cast<short>(width - 10 - buttonsW);
  for (size_t i = 0; i < buttons.size(); ++i) {
    DWORD style = WS_VISIBLE | WS_TABSTOP | (static_cast<int>(i) == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    tpl.items.push_back({L"Button", buttons[i].text, buttons[i].id, style, 0, static_cast<short>(x + i * 56),
                         static_cast<short>(textH + 20), 50, 14});
  }
  BoxState state{&request, buttons[static_cast<size_t>(def)].id};
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &tpl, request.owner, BoxProc, reinterpret_cast<LPARAM>(&state));
  // A positive result is the ID of the button that ended the box; 0 or -1, from a dialog that
  // could not run, gives the default answer.
  return r > 0 ? static_cast<int>(r) : state.defaultAnswer;
}

// Constructing this static object registers ShowBox as the message-box responder when the program
// starts.
struct Installer {
  Installer() { ktn::SetMessageBoxResponder(ShowBox); }
} g_installer;

}  // namespace
