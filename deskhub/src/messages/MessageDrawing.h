#pragma once

#include "DeskhubApi.h"
#include "skin/BackDC.h"

#include <ui/DC.h>
#include <ui/Wnd.h>

// What the message box and the toast share: the background they publish (the
// skin's pattern under a frame image of their own), their picture (the title,
// the kind's image and the wrapped message over that background), and the
// measures of a message in the default user-interface font.
namespace MessageDrawing {

constexpr const wchar_t* kBoxFrame = L"Common\\360VadedoruDuve_365.png";
constexpr const wchar_t* kToastFrame = L"Common\\360VadedoruDuve_366.png";
// Both windows are dragged by their top band.
constexpr int kCaptionHeight = 28;

// Builds the window's background from the frame image and publishes it.
DESKHUB_API void PublishBackground(CBackDC& back, CWnd* owner, const wchar_t* frameImage);
// Paints the window's picture into the DC (nothing while no background is
// published).
DESKHUB_API void Draw(CDC* dc, CWnd* owner, const CBackDC& back, int kind, const CString& title,
                      const CString& message);
// The message's wrapping rectangle in a window of that width.
DESKHUB_API CRect MessageRect(int width);
// The message's width on one line, and its height wrapped in a window of
// that width.
DESKHUB_API int LineWidth(const CString& message);
DESKHUB_API int WrappedHeight(const CString& message, int width);

}  // namespace MessageDrawing
