/*
 * Routes message boxes to an installable responder; with none installed, it prints them to
 * standard error and returns the style's default button. One mutex guards the responder and the
 * stored application name, and callers copy what they need under it and then work unlocked.
 * AfxMessageBox takes its caption from the application name, which falls back to the running
 * program's file name.
 */
#include <win/MessageBox.h>

#include <win/CodePage.h>
#include <win/Paths.h>

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex g_lock;
// Empty until SetMessageBoxResponder installs one; installing an empty responder restores the
// printing fallback.
ktn::MessageBoxResponder g_responder;
CString g_appName;

}  // namespace

namespace ktn {

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
  std::lock_guard<std::mutex> guard(g_lock);
  MessageBoxResponder previous = std::move(g_responder);
  g_responder = std::move(responder);
  return previous;
}

int DefaultMessageBoxAnswer(UINT style) {
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},            // MB_OK
      {IDOK, IDCANCEL, IDOK},        // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},  // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},       // MB_YESNOCANCEL
      {IDYES, IDNO, IDYES},          // MB_YESNO
      {IDRETRY, IDCANCEL, IDRETRY},  // MB_RETRYCANCEL
  };
  // Rows follow the MB_ type values 0 to 5 and columns follow the default-button number, and types
  // past MB_RETRYCANCEL are treated as MB_OK. For MB_YESNO|MB_DEFBUTTON2, type 4 and def 1 give
  // IDNO.
  UINT type = style & MB_TYPEMASK;
  if (type > MB_RETRYCANCEL) type = MB_OK;
  UINT def = (style & MB_DEFMASK) >> 8;
  // MB_DEFBUTTON4 shifts to 3, past the table, and falls back to the first button; on two-button
  // types column 2 repeats the first button.
  if (def > 2) def = 0;
  return kButtons[type][def];
}

void SetAppName(const CString& name) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_appName = name;
}

CString GetAppName() {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_appName.IsEmpty()) return g_appName;
  }
  std::string path = paths::SelfPath();
  if (path.empty()) return CString();
  // With no slash, rfind gives npos and npos + 1 is 0, which keeps the whole string.
  // "/opt/tool.bin" becomes "tool", and a leading-dot name such as ".tool" keeps its dot.
  std::string name = path.substr(path.rfind('/') + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return CString(name);
}

}  // namespace ktn

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
  ktn::MessageBoxRequest request{owner, CString(text), CString(caption ? caption : L"错误"), style};
  ktn::MessageBoxResponder responder;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    // Copied so the responder runs without the lock and may itself call SetMessageBoxResponder or
    // SetAppName.
    responder = g_responder;
  }
  if (responder) return responder(request);
  int answer = ktn::DefaultMessageBoxAnswer(style);
  std::fprintf(stderr, "[%s] %s\n", request.caption.ToUtf8().c_str(), request.text.ToUtf8().c_str());
  return answer;
}

// The third argument is ignored.
int AfxMessageBox(LPCWSTR text, UINT style, UINT) {
  CString caption = ktn::GetAppName();
  return MessageBoxW(nullptr, text, caption, style);
}
