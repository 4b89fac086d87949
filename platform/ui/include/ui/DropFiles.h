// Files dropped on windows. A window that accepts files (DragAcceptFiles, or
// the WS_EX_ACCEPTFILES style) receives WM_DROPFILES with a drop handle; it
// reads the files and the point with DragQueryFile and DragQueryPoint and lets
// the handle go with DragFinish. On a display the drops come from other
// programs and from the process's own windows alike.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

#include <string>
#include <vector>

#ifndef KTN_HDROP_DECLARED
#define KTN_HDROP_DECLARED
DECLARE_HANDLE(HDROP);
#endif

// The block a drop handle holds: this header, then the files' paths, each
// ended by a zero, the list ended by another.
struct DROPFILES {
  DWORD pFiles;  // where the paths start, from the block's start
  POINT pt;      // the drop's point, in the receiving window's client coordinates
  BOOL fNC;      // the point lies in the window's frame, not in its client area
  BOOL fWide;    // the paths are wide texts
};

KTN_UI_API void DragAcceptFiles(HWND window, BOOL accept);
// The number of files (index 0xFFFFFFFF), the length of a file's path (no
// buffer), or the characters of the path copied into the buffer (at most
// size - 1, then a zero). 0 for a bad handle or index.
KTN_UI_API UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
// The drop's point in the window's client coordinates; FALSE when it lay in the frame.
KTN_UI_API BOOL DragQueryPoint(HDROP drop, POINT* point);
KTN_UI_API void DragFinish(HDROP drop);

namespace ktn::ui {

// The window that takes files dropped at a screen point over a top-level
// window: the window there, or the nearest of its parents, that accepts
// files; null when none of them does.
KTN_UI_API HWND FileDropTargetAt(HWND top, POINT screenPoint);

// Drops files at a screen point over a top-level window: the window that
// takes them is posted WM_DROPFILES. False when no window there accepts files
// or the list is empty.
KTN_UI_API bool DropFilesAt(HWND top, const std::vector<std::wstring>& files, POINT screenPoint);

// Drags files out of a window while a mouse button is held down on it, and
// drops them where the button is let go: on a window of the process, or on a
// display on any program's window that takes files. Returns once the drag has
// ended; true when a window took the files. Without a display, the drag ends
// at once where the mouse is.
KTN_UI_API bool DragFilesFromWindow(HWND source, const std::vector<std::wstring>& files);

// Drop targets of another kind than WM_DROPFILES (the OLE stand-in's
// registered targets): `takes` says whether a window is one; `drop` hands it
// dropped files, on the window's own thread, at a screen point; true when it
// took them. Either may be null.
struct FileDropHandler {
  bool (*takes)(HWND window) = nullptr;
  bool (*drop)(HWND window, const std::vector<std::wstring>& files, POINT screenPoint) = nullptr;
};
KTN_UI_API void SetFileDropHandler(FileDropHandler handler);

// The "text/uri-list" form of a list of files (file URIs, their bytes
// percent-encoded where a URI may not hold them, lines ended by CR LF), and the
// files of such a list: lines that are not local file URIs are skipped.
KTN_UI_API std::string UriListOf(const std::vector<std::wstring>& files);
KTN_UI_API std::vector<std::wstring> FilesOfUriList(const std::string& list);

}  // namespace ktn::ui
