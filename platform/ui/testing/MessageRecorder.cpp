/*
 * Records the current thread's window messages through two thread hooks and checks them against an
 * expected table. The constructor installs a call-window hook for sent messages and a get-message
 * hook for posted ones. Both static callbacks reach the live recorder through a thread-local
 * pointer, which a new recorder takes over and its destructor hands back. Record filters by window
 * and by ignored number, and Matches consumes the record while walking it against the table in a
 * single pass.
 */
#include "MessageRecorder.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace ktn::testing {

namespace {

// The static hook callbacks reach the instance only through this pointer.
thread_local MessageRecorder* t_recorder = nullptr;

struct Name {
  UINT message;
  const char* name;
};

#define KTN_NAME(m) \
  { m, #m }
// Names used in failure texts; an unlisted number falls back to MessageName's numeric forms.
const Name kNames[] = {
    KTN_NAME(WM_NULL),
    KTN_NAME(WM_CREATE),
    KTN_NAME(WM_DESTROY),
    KTN_NAME(WM_MOVE),
    KTN_NAME(WM_SIZE),
    KTN_NAME(WM_ACTIVATE),
    KTN_NAME(WM_SETFOCUS),
    KTN_NAME(WM_KILLFOCUS),
    KTN_NAME(WM_ENABLE),
    KTN_NAME(WM_SETREDRAW),
    KTN_NAME(WM_SETTEXT),
    KTN_NAME(WM_GETTEXT),
    KTN_NAME(WM_GETTEXTLENGTH),
    KTN_NAME(WM_PAINT),
    KTN_NAME(WM_CLOSE),
    KTN_NAME(WM_QUIT),
    KTN_NAME(WM_ERASEBKGND),
    KTN_NAME(WM_SHOWWINDOW),
    KTN_NAME(WM_ACTIVATEAPP),
    KTN_NAME(WM_CANCELMODE),
    KTN_NAME(WM_SETCURSOR),
    KTN_NAME(WM_MOUSEACTIVATE),
    KTN_NAME(WM_GETMINMAXINFO),
    KTN_NAME(WM_ICONERASEBKGND),
    KTN_NAME(WM_NEXTDLGCTL),
    KTN_NAME(WM_DRAWITEM),
    KTN_NAME(WM_MEASUREITEM),
    KTN_NAME(WM_DELETEITEM),
    KTN_NAME(WM_SETFONT),
    KTN_NAME(WM_GETFONT),
    KTN_NAME(WM_QUERYDRAGICON),
    KTN_NAME(WM_WINDOWPOSCHANGING),
    KTN_NAME(WM_WINDOWPOSCHANGED),
    KTN_NAME(WM_COPYDATA),
    KTN_NAME(WM_NOTIFY),
    KTN_NAME(WM_HELP),
    KTN_NAME(WM_CONTEXTMENU),
    KTN_NAME(WM_STYLECHANGING),
    KTN_NAME(WM_STYLECHANGED),
    KTN_NAME(WM_GETICON),
    KTN_NAME(WM_SETICON),
    KTN_NAME(WM_NCCREATE),
    KTN_NAME(WM_NCDESTROY),
    KTN_NAME(WM_NCCALCSIZE),
    KTN_NAME(WM_NCHITTEST),
    KTN_NAME(WM_NCPAINT),
    KTN_NAME(WM_NCACTIVATE),
    KTN_NAME(WM_GETDLGCODE),
    KTN_NAME(WM_NCMOUSEMOVE),
    KTN_NAME(WM_NCLBUTTONDOWN),
    KTN_NAME(WM_NCLBUTTONUP),
    KTN_NAME(WM_NCLBUTTONDBLCLK),
    KTN_NAME(WM_NCRBUTTONDOWN),
    KTN_NAME(WM_NCRBUTTONUP),
    KTN_NAME(WM_KEYDOWN),
    KTN_NAME(WM_KEYUP),
    KTN_NAME(WM_CHAR),
    KTN_NAME(WM_SYSKEYDOWN),
    KTN_NAME(WM_SYSKEYUP),
    KTN_NAME(WM_SYSCHAR),
    KTN_NAME(WM_INITDIALOG),
    KTN_NAME(WM_COMMAND),
    KTN_NAME(WM_SYSCOMMAND),
    KTN_NAME(WM_TIMER),
    KTN_NAME(WM_HSCROLL),
    KTN_NAME(WM_VSCROLL),
    KTN_NAME(WM_INITMENUPOPUP),
    KTN_NAME(WM_MENUSELECT),
    KTN_NAME(WM_ENTERIDLE),
    KTN_NAME(WM_CTLCOLORMSGBOX),
    KTN_NAME(WM_CTLCOLOREDIT),
    KTN_NAME(WM_CTLCOLORLISTBOX),
    KTN_NAME(WM_CTLCOLORBTN),
    KTN_NAME(WM_CTLCOLORDLG),
    KTN_NAME(WM_CTLCOLORSCROLLBAR),
    KTN_NAME(WM_CTLCOLORSTATIC),
    KTN_NAME(WM_MOUSEMOVE),
    KTN_NAME(WM_LBUTTONDOWN),
    KTN_NAME(WM_LBUTTONUP),
    KTN_NAME(WM_LBUTTONDBLCLK),
    KTN_NAME(WM_RBUTTONDOWN),
    KTN_NAME(WM_RBUTTONUP),
    KTN_NAME(WM_RBUTTONDBLCLK),
    KTN_NAME(WM_MBUTTONDOWN),
    KTN_NAME(WM_MBUTTONUP),
    KTN_NAME(WM_MBUTTONDBLCLK),
    KTN_NAME(WM_MOUSEWHEEL),
    KTN_NAME(WM_PARENTNOTIFY),
    KTN_NAME(WM_ENTERMENULOOP),
    KTN_NAME(WM_EXITMENULOOP),
    KTN_NAME(WM_SIZING),
    KTN_NAME(WM_CAPTURECHANGED),
    KTN_NAME(WM_MOVING),
    KTN_NAME(WM_ENTERSIZEMOVE),
    KTN_NAME(WM_EXITSIZEMOVE),
    KTN_NAME(WM_DROPFILES),
    KTN_NAME(WM_MOUSEHOVER),
    KTN_NAME(WM_MOUSELEAVE),
    KTN_NAME(WM_CUT),
    KTN_NAME(WM_COPY),
    KTN_NAME(WM_PASTE),
    KTN_NAME(WM_CLEAR),
    KTN_NAME(WM_UNDO),
    KTN_NAME(WM_PRINT),
    KTN_NAME(WM_PRINTCLIENT),
};
#undef KTN_NAME

}  // namespace

std::string MessageName(UINT message) {
  for (const Name& n : kNames)
    if (n.message == message) return n.name;
  char text[32];
  // A private-range number is shown as an offset, so WM_USER+5 gives "WM_USER+5"; any other
  // unknown number is hex, so WM_APP+1 gives "0x8001".
  if (message >= WM_USER && message < WM_APP)
    std::snprintf(text, sizeof text, "WM_USER+%u", message - WM_USER);
  else
    std::snprintf(text, sizeof text, "0x%04X", message);
  return text;
}

MessageRecorder::MessageRecorder(std::initializer_list<HWND> windows) : m_windows(windows) {
  // Keeps the previous recorder so the destructor can restore it.
  m_outer = t_recorder;
  t_recorder = this;
  DWORD thread = GetCurrentThreadId();
  // Both hooks watch this thread only; a failed install leaves a null handle, which the destructor
  // skips.
  m_sentHook = SetWindowsHookExW(WH_CALLWNDPROC, OnSent, nullptr, thread);
  m_postedHook = SetWindowsHookExW(WH_GETMESSAGE, OnPosted, nullptr, thread);
}

MessageRecorder::~MessageRecorder() {
  if (m_sentHook) UnhookWindowsHookEx(m_sentHook);
  if (m_postedHook) UnhookWindowsHookEx(m_postedHook);
  t_recorder = m_outer;
}

LRESULT CALLBACK MessageRecorder::OnSent(int code, WPARAM wParam, LPARAM lParam) {
  MessageRecorder* self = t_recorder;
  if (self && code == HC_ACTION) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
    self->Record(cwp->hwnd, cwp->message, Sent, cwp->wParam, cwp->lParam);
  }
  // The chain is always continued, so other hooks on the thread still see the message.
  return CallNextHookEx(self ? self->m_sentHook : nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MessageRecorder::OnPosted(int code, WPARAM wParam, LPARAM lParam) {
  MessageRecorder* self = t_recorder;
  // A look that leaves the message in the queue is not a retrieval.
  if (self && code == HC_ACTION && (wParam & PM_REMOVE)) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    self->Record(msg->hwnd, msg->message, Posted, msg->wParam, msg->lParam);
  }
  return CallNextHookEx(self ? self->m_postedHook : nullptr, code, wParam, lParam);
}

void MessageRecorder::Record(HWND hwnd, UINT message, unsigned kind, WPARAM wParam, LPARAM lParam) {
  // An empty window list means every window of the thread is recorded.
  if (!m_windows.empty() && std::find(m_windows.begin(), m_windows.end(), hwnd) == m_windows.end()) return;
  if (std::find(m_ignored.begin(), m_ignored.end(), message) != m_ignored.end()) return;
  m_messages.push_back({hwnd, message, kind, wParam, lParam});
}

::testing::AssertionResult MessageRecorder::Matches(std::span<const ExpectedMessage> expected) {
  std::vector<RecordedMessage> got;
  // Swapping empties the record before the comparison, so the next check starts from nothing even
  // after a failure.
  got.swap(m_messages);
  auto fits = [](const ExpectedMessage& e, const RecordedMessage& r) {
    if (e.message != r.message) return false;
    // An entry with neither Sent nor Posted accepts either kind; wParam and lParam are compared
    // only when their flags ask for it.
    if ((e.flags & (Sent | Posted)) && !(e.flags & r.kind)) return false;
    if ((e.flags & CheckWParam) && e.wParam != r.wParam) return false;
    if ((e.flags & CheckLParam) && e.lParam != r.lParam) return false;
    return true;
  };
  size_t g = 0;
  std::string fault;
  // The walk is greedy with no backtracking: an entry that fits the next message takes it, and an
  // optional entry that doesn't fit is skipped. With {A, B?, C} and A C recorded, B? is skipped
  // and C matches. With {B?, B} and one B recorded, B? takes it and B fails with nothing more.
  for (size_t e = 0; e < expected.size() && fault.empty(); ++e) {
    if (g < got.size() && fits(expected[e], got[g])) {
      ++g;
    } else if (!(expected[e].flags & Optional)) {
      fault = "expected " + MessageName(expected[e].message) + " at step " + std::to_string(e) +
              (g < got.size() ? ", got " + MessageName(got[g].message) : ", got nothing more");
    }
  }
  // Messages left over after the last entry also make the match fail.
  if (fault.empty() && g < got.size()) fault = "unexpected " + MessageName(got[g].message) + " after the sequence";
  if (fault.empty()) return ::testing::AssertionSuccess();
  std::ostringstream text;
  text << fault << "\n  expected:";
  for (const ExpectedMessage& e : expected) text << ' ' << MessageName(e.message) << ((e.flags & Optional) ? "?" : "");
  text << "\n  recorded:";
  // Posted messages are marked, so a mix-up between send and post shows in the text.
  for (const RecordedMessage& r : got) text << ' ' << MessageName(r.message) << (r.kind == Posted ? "(posted)" : "");
  return ::testing::AssertionFailure() << text.str();
}

}  // namespace ktn::testing
