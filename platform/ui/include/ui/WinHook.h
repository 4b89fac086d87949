// Window hooks: code that sees window creation, activation, focus and the
// messages of every window of a thread (or of the process) before them.
#pragma once
#include "UiApi.h"

#include <ui/WinUser.h>

DECLARE_HANDLE(HHOOK);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_CALLWNDPROCRET 12
#define HC_ACTION 0
#define HCBT_MOVESIZE 0
#define HCBT_MINMAX 1
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
#define HCBT_ACTIVATE 5
#define HCBT_SETFOCUS 9

struct CBT_CREATEWNDW {
  CREATESTRUCTW* lpcs;
  HWND hwndInsertAfter;
};
struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
struct CWPRETSTRUCT {
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};

// threadId 0: every thread of the process.
KTN_UI_API HHOOK SetWindowsHookExW(int type, HOOKPROC proc, HINSTANCE module, DWORD threadId);
KTN_UI_API BOOL UnhookWindowsHookEx(HHOOK hook);
KTN_UI_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
#define SetWindowsHookEx SetWindowsHookExW

namespace ktn::ui::detail {
// Runs the hooks of a type for the calling thread; returns the first hook's result (0 without hooks).
KTN_UI_API LRESULT RunHooks(int type, int code, WPARAM wParam, LPARAM lParam);
KTN_UI_API bool HasHooks(int type);
}  // namespace ktn::ui::detail
