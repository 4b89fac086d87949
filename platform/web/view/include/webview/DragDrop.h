// Drag and drop between windows: a window registers the target that hears
// what is dragged over it; the stand-in's drag source (used by the window
// system's tests and by programs that drop files on a window) delivers the
// events to the target registered for the window under the cursor.
#pragma once
#include "Ole.h"
#include "WebViewApi.h"

// Registers the target for the window (with a reference), replacing one registered before.
KTN_WEBVIEW_API HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
KTN_WEBVIEW_API HRESULT RevokeDragDrop(HWND window);

namespace ktn::webview {

// The target registered for the window, with a reference; null when none.
KTN_WEBVIEW_API IDropTarget* RegisteredDropTarget(HWND window);

// A data object carrying the drag's files and text, with one reference.
KTN_WEBVIEW_API IDataObject* MakeDataObject(const ktn::web::DragData& data);

// Drags the data onto the window at the screen point and drops it there:
// DragEnter, DragOver and Drop on the window's target, each offered the
// allowed effects. The effect the target took, DROPEFFECT_NONE when it
// refused or when no target is registered.
KTN_WEBVIEW_API DWORD DropOnWindow(HWND window, const ktn::web::DragData& data, POINT screenPoint, DWORD keyState,
                                   DWORD allowed);

}  // namespace ktn::webview
