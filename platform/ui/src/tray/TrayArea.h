// The tray area window of the process and its pop-ups (the tip and the
// balloon), kept in step with the icons of the notification area.
#pragma once

#include <ui/TrayIcon.h>

namespace ktn::ui::detail {

// The icons were added, changed or removed: the area is made (on the calling
// thread) or laid out and drawn again.
void TrayIconsChanged();
// Shows an icon's balloon, replacing any other.
void ShowTrayBalloon(HWND owner, UINT id, const std::wstring& title, const std::wstring& text, DWORD flags,
                     UINT timeoutMs);
// Takes an icon's balloon down, if it shows one (NIN_BALLOONHIDE to it).
void HideTrayBalloonOf(HWND owner, UINT id);

}  // namespace ktn::ui::detail
