// What a person at the screen does: moving and pressing the mouse, turning its
// wheel and typing. Each call queues raw input on the calling thread; the
// message loop turns it into window messages when it retrieves it, against
// the capture, focus and windows of that moment, as the system does. Tests and
// the headless demo drive windows with these calls.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

#include <string>

namespace ktn::ui {

KTN_UI_API void MouseMove(POINT screen);
KTN_UI_API void MouseDown(POINT screen, UINT button = VK_LBUTTON);
KTN_UI_API void MouseUp(POINT screen, UINT button = VK_LBUTTON);
KTN_UI_API void Click(POINT screen, UINT button = VK_LBUTTON);
KTN_UI_API void Wheel(POINT screen, int delta);
KTN_UI_API void KeyDown(UINT virtualKey);
KTN_UI_API void KeyUp(UINT virtualKey);
KTN_UI_API void PressKey(UINT virtualKey);  // down and up
// Types text: characters of the keyboard as key strokes, others (Chinese) as
// characters committed by an input method.
KTN_UI_API void TypeText(const wchar_t* text);

// The screen point of a point in a window's client area.
KTN_UI_API POINT ScreenPoint(HWND hwnd, int clientX, int clientY);

// Retrieves and dispatches every message that is ready (posted, input, paint,
// due timers), through the framework's pre-translation when there is one.
// Returns how many messages were dispatched; never waits.
KTN_UI_API int PumpMessages();

// How often the system's beep sounded since the start of the process.
KTN_UI_API int BeepCount();

// The process-wide clipboard's text.
KTN_UI_API void SetClipboardText(const std::wstring& text);
KTN_UI_API std::wstring GetClipboardText();

}  // namespace ktn::ui
