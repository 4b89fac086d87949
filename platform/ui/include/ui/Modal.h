// Modal loops and who answers a modal window when no person is at the screen.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

#include <functional>

namespace ktn::ui {

// Called when a modal loop has nothing left to do. The responder acts on the
// window (posts clicks, types, ends it) and returns true. Returning false, or
// having no responder, leaves the window to decide: it is sent the message
// UnansweredMessage() and, unless it answers TRUE (it ended itself), it is
// cancelled, so that nothing hangs.
KTN_UI_API void SetModalResponder(std::function<bool(HWND modalWindow)> responder);

KTN_UI_API UINT UnansweredMessage();

// Runs messages until done() is true, through preTranslate and the dialog's
// keyboard navigation.
KTN_UI_API void RunModalLoop(HWND window, const std::function<bool()>& done,
                             const std::function<bool(MSG*)>& preTranslate);

}  // namespace ktn::ui
