// Internal links between the parts of the window system.
#pragma once

#include <ui/DropFiles.h>
#include <ui/WinUser.h>

#include <string>
#include <thread>
#include <vector>

namespace ktn::ui::detail {

// Called right after a window exists and before its first message, so that a
// framework object can take the window over (the MFC layer uses it).
using CreateHook = void (*)(HWND);
void SetCreateHook(CreateHook hook);

// Input state: a window leaving (hidden or being destroyed) gives up focus,
// capture, activation and tracking; a freed window is forgotten.
void LeaveWindowInput(HWND hwnd);
void ForgetWindowInput(HWND hwnd);

// Painting: a window's area became invalid or its size changed.
void InvalidateWindowArea(HWND hwnd, const RECT* windowRectInParent);
void WindowResized(HWND hwnd);
void DropWindowSurface(HWND hwnd);

// Modal loops: whoever answers for the person at the screen acts on the window
// when a loop has nothing left to do. False when nobody did.
bool AskModalResponder(HWND modalWindow);
// The next message of a loop that follows the mouse under the window's capture
// (a caption button or a scroll bar held down). False when the loop ends:
// nothing more comes and nobody answers for the person (the press is let go,
// so that nothing hangs), the program quits (the quit is posted again), or
// the window lost the capture or is gone.
bool NextCapturedMessage(HWND hwnd, MSG& m);

// The display presenter, when one runs (Presenter.cpp). Poll turns what the
// display sent into queued input; Idle shows what the calling thread's windows
// painted and keeps the display's windows in step, and tells in how many
// milliseconds it must run again (UINT64_MAX: only once the thread is woken);
// both are cheap without a display.
bool PresenterShows();
void PresenterPoll();
uint64_t PresenterIdle();
// The display's screen in units of the window system (false without a display).
bool PresenterScreenSize(SIZE& size);
// The display went away (the presenter calls it once, on any thread): the
// window system goes on headless and the threads that showed windows on it quit.
void PresenterLost(const std::vector<std::thread::id>& threads);
// The clipboard as the display shares it with other programs: what the process
// copies is offered to them; what another program copied is read from it
// (false: nobody else holds the clipboard, the process's own text stands).
void PresenterOfferClipboard(const std::wstring& text);
bool PresenterReadClipboard(std::wstring& text);
// Files dropped on a window that takes them through the drop handler, not as
// WM_DROPFILES: handed to it (the window's default handling of WM_DROPFILES,
// which lets the drop go). False, the drop kept, for any other window.
bool DropOnHandler(HWND window, HDROP drop);
bool TakesFilesByHandler(HWND window);
// A drag of files out of a window of the calling thread, over the display (DropFiles.cpp).
bool PresenterDragFiles(HWND source, const std::vector<std::wstring>& files);
// A window that draws its own caption or frame on a display is moved or sized (a WMSZ_ edge) by
// the window manager while the left button is held; false when headless or the button is up.
bool PresenterMoveResize(HWND top, bool sizing, int edge);

}  // namespace ktn::ui::detail
