// Message boxes. Every box goes through one service: a responder decides the
// answer. Tests install a responder and check the text; the window system
// installs one that shows a real dialog; without any, the box takes its
// default button and prints caption and text to standard error, so a
// headless program never blocks.
#pragma once
#include "CoreApi.h"

#include <win/String.h>

#include <functional>

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_TOPMOST 0x00040000L
#define MB_SETFOREGROUND 0x00010000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

namespace ktn {

struct MessageBoxRequest {
  HWND owner;
  CString text;
  CString caption;
  UINT style;
};

// Answers a box with IDOK, IDYES, IDNO...
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

// Installs the responder (an empty one removes it); returns the previous one.
KTN_CORE_API MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);
// The button a box answers with when nobody is asked (MB_DEFBUTTONn of its buttons).
KTN_CORE_API int DefaultMessageBoxAnswer(UINT style);
// The caption of AfxMessageBox: the application's name (default: the program's file title).
KTN_CORE_API void SetAppName(const CString& name);
KTN_CORE_API CString GetAppName();

// Installs a responder for a scope and puts the previous one back after it.
class KTN_CORE_API ScopedMessageBoxResponder {
 public:
  explicit ScopedMessageBoxResponder(MessageBoxResponder responder)
      : m_previous(SetMessageBoxResponder(std::move(responder))) {}
  ~ScopedMessageBoxResponder() { SetMessageBoxResponder(std::move(m_previous)); }
  ScopedMessageBoxResponder(const ScopedMessageBoxResponder&) = delete;
  ScopedMessageBoxResponder& operator=(const ScopedMessageBoxResponder&) = delete;

 private:
  MessageBoxResponder m_previous;
};

}  // namespace ktn

KTN_CORE_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
KTN_CORE_API int AfxMessageBox(LPCWSTR text, UINT style = MB_OK, UINT helpId = 0);
#define MessageBox MessageBoxW
