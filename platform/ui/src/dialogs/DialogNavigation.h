// Keyboard navigation in dialogs, as the dialog manager runs it: the controls in tab order
// (through the controls of child dialogs that are control parents), groups, the focus a
// dialog gives, and access keys.
#pragma once

#include <ui/WinUser.h>

#include <vector>

namespace ktn::ui::detail {

// The dialog's controls in the order Tab visits them: its children in z-order, the
// children of a visible and enabled control parent (WS_EX_CONTROLPARENT, DS_CONTROL) in its
// place instead of itself.
std::vector<HWND> DialogControls(HWND dlg);

// Gives a control of the dialog the focus as the dialog manager does: an edit (a control
// answering DLGC_HASSETSEL) gets all its text selected.
void FocusDialogControl(HWND dlg, HWND control);

// The control of the dialog whose access key ('&' in its text) is the character, tried
// after the focused control: a button is clicked, a label or group box gives the focus to
// the control after it. Returns false when no control has that key.
bool RunAccessKey(HWND dlg, HWND from, wchar_t key);

}  // namespace ktn::ui::detail
