/*
 * Covers the trace output, message boxes, process launching and keyboard-layout guards. Trace
 * messages are observed through a capture hook and, for the socket path, through a datagram socket
 * bound where a viewer would listen. Message boxes and shell launches are intercepted by scoped
 * responders that record each request. Commands run real shell scripts written into the test
 * folder.
 */
#include "AppUtils.h"
#include "DebugUtils.h"
#include "LanguageAssis.h"
#include "MfcUtils.h"

#include "TestFolder.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Installs a hook that records each message's tag and payload, and restores the previous hook when
// destroyed, so captures can nest and later tests see the old hook.
struct Capture {
  std::vector<std::pair<DWORD, std::string>> messages;
  ktn::trace::CaptureHook previous;
  Capture() {
    previous = ktn::trace::SetCaptureHook([this](DWORD tag, const std::string& p) { messages.emplace_back(tag, p); });
  }
  ~Capture() { ktn::trace::SetCaptureHook(previous); }
};

}  // namespace

using Trace = TestFolder;

TEST_F(Trace, MessagesCarryTheTagAndGbkText) {
  {
    Capture capture;
    // Formatted text arrives as GBK without a newline added.
    DebugUtils::DebugPrintf(_T("%s=%d"), _T("墙体"), 3);
    DebugUtils::DebugPrintf(12);
    DebugUtils::DebugPrintf(0.5);
    ASSERT_EQ(3u, capture.messages.size());
    EXPECT_EQ(0x6E697774u, capture.messages[0].first);
    EXPECT_EQ("\xC7\xBD\xCC\xE5=3", capture.messages[0].second);
    // The number overloads end with a newline and print a double with six decimals.
    EXPECT_EQ("12\n", capture.messages[1].second);
    EXPECT_EQ("0.500000\n", capture.messages[2].second);
    DebugUtils::DebugPrintf(_T("%s"), CString(L'x', 5000).GetString());
    ASSERT_EQ(4u, capture.messages.size());
    // A 5000-character message is cut to 4095 bytes.
    EXPECT_EQ(std::string(4095, 'x'), capture.messages[3].second);
  }
  // A viewer on the socket gets the same datagram; without one nothing is sent.
  DebugUtils::DebugPrintf(_T("nobody listens"));
  int viewer = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  strcpy(addr.sun_path, ktn::trace::SocketPath().c_str());
  // Binding the socket at SocketPath makes this test the viewer.
  ASSERT_EQ(0, bind(viewer, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  DebugUtils::DebugPrintf(_T("第%d层"), 2);
  char buf[256];
  ssize_t n = recv(viewer, buf, sizeof buf, MSG_DONTWAIT);
  // 4 leading bytes precede the payload, followed by 5 GBK bytes: 2 for each Chinese character and
  // 1 for the digit.
  ASSERT_EQ(9, n);
  EXPECT_EQ(
      "twin\xB5\xDA"
      "2\xB2\xE3",
      std::string(buf, 9));
  // Only one datagram was queued, because "nobody listens" was sent before the socket was bound.
  EXPECT_EQ(-1, recv(viewer, buf, sizeof buf, MSG_DONTWAIT));
  close(viewer);
}

TEST(TraceThreads, MessagesFromManyThreadsStayWhole) {
  Capture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i)
        DebugUtils::DebugPrintf(_T("%s"), CString(static_cast<wchar_t>(L'a' + t), 300).GetString());
    });
  for (auto& th : threads) th.join();
  // 4 threads times 200 messages gives 800. Each message must be 300 copies of one letter, so no
  // two messages were mixed.
  ASSERT_EQ(800u, capture.messages.size());
  for (const auto& m : capture.messages) EXPECT_EQ(std::string(300, m.second[0]), m.second);
}

TEST(Messages, CaptionStyleLettersAndLists) {
  EXPECT_EQ(CString(L"出错啦"), MfcUtils::GetMsgBoxCaption());
  CString text;
  EXPECT_TRUE(MfcUtils::LoadStr(1, text));
  EXPECT_FALSE(MfcUtils::LoadStr(2, text));
  struct Case {
    const wchar_t* letters;
    UINT style;
  } cases[] = {{L"", MB_TASKMODAL},
               {L"X", MB_ICONSTOP | MB_TASKMODAL},
               {L"?Y", MB_ICONQUESTION | MB_YESNO | MB_TASKMODAL},
               {L"yn", MB_YESNO | MB_TASKMODAL},
               {L"i!", MB_ICONINFORMATION + MB_ICONEXCLAMATION + MB_TASKMODAL},
               {L"zq", MB_TASKMODAL}};
  std::vector<ktn::MessageBoxRequest> seen;
  ktn::ScopedMessageBoxResponder record([&](const ktn::MessageBoxRequest& r) {
    seen.push_back(r);
    // Yes/no boxes are answered with IDNO, so the test can see the answer passed back through
    // ShowMessage.
    return (r.style & MB_YESNO) ? IDNO : IDOK;
  });
  for (const Case& c : cases) {
    int answer = MfcUtils::ShowMessage(reinterpret_cast<HWND>(4), _T("内容"), c.letters);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(c.style, seen.back().style) << CString(c.letters).ToUtf8();
    EXPECT_EQ((c.style & MB_YESNO) ? IDNO : IDOK, answer);
    EXPECT_EQ(CString(L"出错啦"), seen.back().caption);
    EXPECT_EQ(reinterpret_cast<HWND>(4), seen.back().owner);
  }

  CStringArray texts;
  texts.Add(_T("stale"));
  // The double-null list gives three strings and replaces the old contents.
  EXPECT_EQ(3, MfcUtils::Get00Strings(L"a\0键\0c\0\0", texts));
  EXPECT_EQ(CString(L"键"), texts[1]);
  // A list with no strings gives 0 and empties the array.
  EXPECT_EQ(0, MfcUtils::Get00Strings(L"\0", texts));
  EXPECT_EQ(0, texts.GetSize());
}

using Processes = TestFolder;

TEST_F(Processes, CommandsReportExitCodes) {
  Write(OnC("ok.sh"), "#!/bin/sh\nexit 0\n");
  Write(OnC("bad.sh"), "#!/bin/sh\nexit 1\n");
  Write(OnC("args.sh"), "#!/bin/sh\n[ \"$1\" = \"two words\" ] && [ \"$2\" = \"\xE5\xA2\x99\" ]\n");
  for (const char* f : {"ok.sh", "bad.sh", "args.sh"}) chmod(OnC(f).c_str(), 0755);
  // The call returns 1 when the command exits with 0, and 0 for a non-zero exit, a missing program
  // or an empty command.
  EXPECT_EQ(1, AppUtils::CreateProcessToRunCmd(_T("C:\\ok.sh")));
  EXPECT_EQ(0, AppUtils::CreateProcessToRunCmd(_T("C:\\bad.sh")));
  // Quoted text stays one argument, and the Chinese argument arrives as the UTF-8 bytes the script
  // compares against.
  EXPECT_EQ(1, AppUtils::CreateProcessToRunCmd(_T("C:\\args.sh \"two words\" 墙")));
  EXPECT_EQ(0, AppUtils::CreateProcessToRunCmd(_T("C:\\missing.exe")));
  EXPECT_EQ(0, AppUtils::CreateProcessToRunCmd(_T("")));
}

TEST_F(Processes, OpeningGoesThroughTheShell) {
  std::vector<ktn::process::Launch> launches;
  // Launches are recorded instead of run, and each reports exit code 0.
  ktn::process::ScopedLaunchRecorder recorder([&](const ktn::process::Launch& l) -> std::optional<DWORD> {
    launches.push_back(l);
    return 0;
  });
  std::vector<CString> boxes;
  ktn::ScopedMessageBoxResponder record([&](const ktn::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return IDOK;
  });
  Write(OnC("手册.pdf"), "%PDF");
  EXPECT_EQ(1, AppUtils::ExecuteCommand(_T("http://127.0.0.1:8080/qa")));
  EXPECT_EQ(1, AppUtils::ExecuteCommand(_T("C:\\手册.pdf")));
  EXPECT_EQ(0, AppUtils::ExecuteCommand(_T("C:\\none.pdf")));
  ASSERT_EQ(2u, launches.size());
  EXPECT_EQ(L"open", launches[0].verb);
  EXPECT_EQ(L"http://127.0.0.1:8080/qa", launches[0].arguments.at(0));
  // The file path reaches the launch as its real location, converted from UTF-8.
  EXPECT_EQ(CodePage::FromUtf8(OnC("手册.pdf")), launches[1].arguments.at(0));
  // The missing file is not launched. Its call returns 0 and shows one message box.
  EXPECT_EQ(1u, boxes.size());  // the shell reports the missing file
}

TEST(KeyboardLayout, NestedGuardsRestoreInReverseOrder) {
  wchar_t name[KL_NAMELENGTH];
  LoadKeyboardLayout(_T("00000409"), KLF_ACTIVATE);
  {
    // Each guard switches to layout 00000804 when made and restores, when destroyed, the layout
    // active at that moment. Nested guards therefore unwind in reverse, and a copied guard must
    // not upset that order.
    CLanguageAssis outer;
    GetKeyboardLayoutName(name);
    EXPECT_STREQ(L"00000804", name);
    LoadKeyboardLayout(_T("00000411"), KLF_ACTIVATE);
    {
      CLanguageAssis inner;
      CLanguageAssis copy(inner);
      GetKeyboardLayoutName(name);
      EXPECT_STREQ(L"00000804", name);
    }
    GetKeyboardLayoutName(name);
    EXPECT_STREQ(L"00000411", name);
  }
  GetKeyboardLayoutName(name);
  EXPECT_STREQ(L"00000409", name);
}
