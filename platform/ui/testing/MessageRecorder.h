// Records the messages the windows of the calling thread receive (sent ones
// as they reach the window procedure, posted ones as the message loop takes
// them) and compares them with a table of the expected sequence, so a test
// states the order of notifications the way the platform's own tests do:
//
//   const ExpectedMessage kShow[] = {
//       {WM_SHOWWINDOW, Sent | CheckWParam, TRUE},
//       {WM_WINDOWPOSCHANGING, Sent},
//       {WM_NCPAINT, Sent | Optional},
//       ...};
//   MessageRecorder recorder({hwnd});
//   ShowWindow(hwnd, SW_SHOW);
//   EXPECT_TRUE(recorder.Matches(kShow));
#pragma once

#include <gtest/gtest.h>
#include <ui/WinHook.h>
#include <ui/WinUser.h>

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace ktn::testing {

enum MessageFlags : unsigned {
  Sent = 1,         // reached the window procedure by a send
  Posted = 2,       // taken from the queue by the message loop
  Optional = 4,     // may be missing
  CheckWParam = 8,  // wParam must match
  CheckLParam = 16  // lParam must match
};

struct ExpectedMessage {
  UINT message;
  unsigned flags;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

struct RecordedMessage {
  HWND hwnd;
  UINT message;
  unsigned kind;  // Sent or Posted
  WPARAM wParam;
  LPARAM lParam;
};

// The name of a message for failure texts ("WM_CREATE", else "0x0401").
std::string MessageName(UINT message);

class MessageRecorder {
 public:
  // Records the messages of the given windows (none: every window of the
  // thread) until destroyed. One recorder per thread at a time.
  explicit MessageRecorder(std::initializer_list<HWND> windows = {});
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void Watch(HWND hwnd) { m_windows.push_back(hwnd); }
  // Leaves messages of this number out of the record (timers, paint...).
  void Ignore(UINT message) { m_ignored.push_back(message); }
  void Clear() { m_messages.clear(); }
  const std::vector<RecordedMessage>& Messages() const { return m_messages; }

  // Whether what was recorded is the expected sequence: every entry in
  // order, optional ones possibly missing, nothing else between them. The
  // failure text lists both sequences. Clears the record either way.
  ::testing::AssertionResult Matches(std::span<const ExpectedMessage> expected);
  ::testing::AssertionResult Matches(std::initializer_list<ExpectedMessage> expected) {
    return Matches(std::span<const ExpectedMessage>(expected.begin(), expected.size()));
  }

 private:
  static LRESULT CALLBACK OnSent(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OnPosted(int code, WPARAM wParam, LPARAM lParam);
  void Record(HWND hwnd, UINT message, unsigned kind, WPARAM wParam, LPARAM lParam);

  std::vector<HWND> m_windows;
  std::vector<UINT> m_ignored;
  std::vector<RecordedMessage> m_messages;
  HHOOK m_sentHook = nullptr;
  HHOOK m_postedHook = nullptr;
  MessageRecorder* m_outer = nullptr;
};

}  // namespace ktn::testing
