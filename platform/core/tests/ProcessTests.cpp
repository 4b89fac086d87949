/*
 * Exercises the platform layer's Windows-style services as seen from Linux: command lines, allowed
 * processors, processes, message boxes, the trace socket, the clock, keyboard layouts, modules,
 * the colour palette and variants. Tests that touch files use the TestFolder fixture, here also
 * named Process, whose folder is what drive C: paths reach, so a script it writes appears as
 * C:\exit3.sh. Several tests switch shared state, such as the clock's manual mode, the active
 * keyboard layout, the trace capture hook or a message box responder, and restore it before they
 * end so later tests start from the usual defaults.
 */
#include "TestFolder.h"

#include <win/SystemLibrary.h>

#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using Process = TestFolder;

// Each case traces a quoting rule. Backslashes count only before a quote: three backslashes and a
// quote give one backslash and a literal quote; two backslashes and a closing quote give one
// backslash and end the quoted part. Backslashes elsewhere stay as they are, "" makes an empty
// argument, a doubled quote inside quotes is one literal quote, and a line of blanks gives no
// arguments at all.
TEST(CommandLine, SplitsAsWindowsPrograms) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> args;
  } cases[] = {
      {L"prog a b", {L"prog", L"a", L"b"}},
      {L"\"C:\\Program Files\\x.exe\" \"a b\"  c", {L"C:\\Program Files\\x.exe", L"a b", L"c"}},
      {L"p a\\\\\\\"b", {L"p", L"a\\\"b"}},
      {L"p \"a\\\\\" b", {L"p", L"a\\", L"b"}},
      {L"p a\\b\\ \"\"", {L"p", L"a\\b\\", L""}},
      {L"p \"say \"\"hi\"\"\"", {L"p", L"say \"hi\""}},
      {L"  ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.args, ktn::process::SplitCommandLine(c.line)) << CString(c.line).ToUtf8();
}

// The processors counted are those the thread may run on, not the machine's.
TEST(Processors, AllowedOnesFollowTheAffinity) {
  cpu_set_t mine;
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  // The count must match CPU_COUNT over the calling thread's own affinity mask.
  EXPECT_EQ(ktn::process::AllowedProcessors(), (unsigned)CPU_COUNT(&mine));
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &mine)) cpus.push_back(c);
  // Narrowed to one processor and to two, on a thread of its own.
  for (size_t keep : {size_t(1), size_t(2)}) {
    // A machine that allows fewer processors than keep cannot be narrowed that far, so that round
    // is skipped.
    if (keep > cpus.size()) continue;
    unsigned seen = 0;
    // The narrowing runs on a new thread because sched_setaffinity with 0 changes only the calling
    // thread, which leaves the main thread's mask intact for the rest of the run. If the call
    // fails, seen stays 0 and the check after the join fails.
    std::thread([&] {
      cpu_set_t narrow;
      CPU_ZERO(&narrow);
      for (size_t i = 0; i < keep; ++i) CPU_SET(cpus[i], &narrow);
      if (sched_setaffinity(0, sizeof narrow, &narrow) == 0) seen = ktn::process::AllowedProcessors();
    }).join();
    EXPECT_EQ(seen, keep);
  }
}

TEST_F(Process, RunsWaitsAndReadsExitCodes) {
  Write(OnC("exit3.sh"), "#!/bin/sh\nexit 3\n");
  // Without the execute bits the script could not be started as a program.
  chmod(OnC("exit3.sh").c_str(), 0755);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The command line is a writable array because CreateProcessW may write into the buffer it is
  // given.
  wchar_t cmd[] = L"C:\\exit3.sh arg";
  ASSERT_TRUE(CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, INFINITE));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(3u, code);
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  // The handle is already closed, so a second close fails with ERROR_INVALID_HANDLE, and a wait on
  // it returns WAIT_FAILED instead of blocking.
  EXPECT_FALSE(CloseHandle(pi.hProcess));
  EXPECT_EQ(ERROR_INVALID_HANDLE, GetLastError());
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(pi.hProcess, 0));

  // There is no path here, so the program is found by its bare name.
  wchar_t sleeper[] = L"sleep 30";
  ASSERT_TRUE(CreateProcessW(nullptr, sleeper, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
  // The code passed to TerminateProcess becomes the exit code: 9 here, 5 below.
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 9));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, INFINITE));
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(9u, code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  // A thread waiting for the process leaves it to the others meanwhile.
  HANDLE waited = ktn::process::Start({L"", L"/bin/sh", {L"-c", L"exec sleep 60"}, L""});
  ASSERT_NE(nullptr, waited);
  std::atomic<bool> waiting{false};
  std::thread waiter([&] {
    waiting = true;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(waited, INFINITE));
  });
  while (!waiting) std::this_thread::yield();
  EXPECT_TRUE(GetExitCodeProcess(waited, &code));
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
  EXPECT_TRUE(TerminateProcess(waited, 5));
  waiter.join();
  EXPECT_TRUE(GetExitCodeProcess(waited, &code));
  EXPECT_EQ(5u, code);
  CloseHandle(waited);

  wchar_t missing[] = L"C:\\no-such-program.exe";
  // A program that cannot be found makes creation fail, and GetLastError reports
  // ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(CreateProcessW(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Process, RecorderSeesLaunchesInsteadOfTheSystem) {
  std::vector<ktn::process::Launch> seen;
  // While the recorder is installed, launches reach this callback and not the system. A returned
  // code becomes the new process's exit code, while nullopt makes CreateProcessW fail.
  ktn::process::ScopedLaunchRecorder recorder([&](const ktn::process::Launch& l) -> std::optional<DWORD> {
    seen.push_back(l);
    if (l.program == L"fail.exe") return std::nullopt;
    return 5;
  });
  STARTUPINFOW si{};
  PROCESS_INFORMATION pi{};
  wchar_t cmd[] = L"tool.exe /q \"x y\"";
  ASSERT_TRUE(CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, L"C:\\", &si, &pi));
  DWORD code = 0;
  // A recorded launch has already finished, so a wait with a zero timeout returns WAIT_OBJECT_0.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 0));
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(5u, code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  wchar_t bad[] = L"fail.exe";
  EXPECT_FALSE(CreateProcessW(nullptr, bad, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // The refused launch of fail.exe is recorded as well, which makes two.
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(L"tool.exe", seen[0].program);
  // The program name is kept apart from the arguments, and the quotes around x y are removed.
  EXPECT_EQ((std::vector<std::wstring>{L"/q", L"x y"}), seen[0].arguments);
  EXPECT_EQ(L"C:\\", seen[0].directory);
}

TEST(MessageBoxes, ResponderAnswersElseTheDefaultButton) {
  struct Case {
    UINT style;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
               {MB_YESNO, IDYES},
               {MB_YESNO | MB_DEFBUTTON2, IDNO},
               {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_RETRYCANCEL, IDRETRY}};
  // With a null responder each box takes its default button: the first unless MB_DEFBUTTON2 or
  // MB_DEFBUTTON3 picks the second or third.
  ktn::ScopedMessageBoxResponder nobody(nullptr);  // no responder: each box takes its default button
  for (const Case& c : cases) EXPECT_EQ(c.answer, MessageBoxW(nullptr, L"text", L"caption", c.style));
  std::vector<ktn::MessageBoxRequest> seen;
  {
    ktn::ScopedMessageBoxResponder scope([&](const ktn::MessageBoxRequest& r) {
      seen.push_back(r);
      return IDNO;
    });
    // The owner handle 8 is an arbitrary value; it only has to reach the responder unchanged.
    EXPECT_EQ(IDNO, MessageBoxW(reinterpret_cast<HWND>(8), L"删除吗?", L"标题", MB_YESNO | MB_ICONQUESTION));
  }
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(reinterpret_cast<HWND>(8), seen[0].owner);
  EXPECT_EQ(CString(L"删除吗?"), seen[0].text);
  EXPECT_EQ(CString(L"标题"), seen[0].caption);
  EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), seen[0].style);
  // Once the inner scope has ended, the null responder from above is back in force, so MB_OK takes
  // IDOK and nothing more is recorded.
  EXPECT_EQ(IDOK, MessageBoxW(nullptr, L"after", L"c", MB_OK));
}

TEST_F(Process, TraceGoesToAListeningViewerElseIsDropped) {
  const char data[] = "\xD6\xD0";  // GBK text
  EXPECT_FALSE(ktn::trace::ViewerPresent());
  // While no socket is bound at the path, Send drops the message and returns false.
  EXPECT_FALSE(ktn::trace::Send(0x6E697774, data, 2));
  int viewer = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = ktn::trace::SocketPath();
  // The socket lives in the fixture's root folder.
  ASSERT_EQ(root + "/trace.sock", path);
  strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(0, bind(viewer, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  EXPECT_TRUE(ktn::trace::ViewerPresent());
  EXPECT_TRUE(ktn::trace::Send(0x6E697774, data, 2));
  char buf[64];
  ssize_t n = recv(viewer, buf, sizeof buf, MSG_DONTWAIT);
  // The datagram holds the tag's four bytes followed by the payload, which makes 4 + 2 = 6.
  ASSERT_EQ(6, n);
  EXPECT_EQ(std::string("twin\xD6\xD0"), std::string(buf, 6));
  close(viewer);
  // The socket's file outlives close, so it is removed by hand.
  unlink(path.c_str());
  std::vector<std::string> captured;
  // With a capture hook installed, Send hands the payload to the hook and returns true even though
  // no viewer is listening. SetCaptureHook returns the previous hook, which is put back
  // afterwards.
  auto previous = ktn::trace::SetCaptureHook([&](DWORD, const std::string& p) { captured.push_back(p); });
  EXPECT_TRUE(ktn::trace::Send(1, "ab", 2));
  ktn::trace::SetCaptureHook(previous);
  EXPECT_EQ(std::vector<std::string>{"ab"}, captured);
}

// The viewer's end reads back tag and payload, replaces a socket file left
// behind, passes over a datagram too short for a tag, and removes its socket.
TEST_F(Process, TraceViewerReceivesMessagesAndRemovesItsSocket) {
  // This socket is closed at once but its file stays behind, so the second Listen has to replace
  // that file.
  int stale = ktn::trace::Listen();
  ASSERT_GE(stale, 0);
  close(stale);
  int viewer = ktn::trace::Listen();
  ASSERT_GE(viewer, 0);
  EXPECT_TRUE(ktn::trace::Send(0x6E697774,
                               "\xB5\xDA"
                               "2\xB2\xE3",
                               5));
  // An empty payload is still a message carrying its tag.
  EXPECT_TRUE(ktn::trace::Send(7, "", 0));
  int raw = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  strcpy(addr.sun_path, ktn::trace::SocketPath().c_str());
  // Three bytes are fewer than the four a tag needs, so Receive must skip this datagram.
  ASSERT_EQ(3, sendto(raw, "abc", 3, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  close(raw);

  DWORD tag = 0;
  std::string payload;
  ASSERT_TRUE(ktn::trace::Receive(viewer, tag, payload));
  EXPECT_EQ(0x6E697774u, tag);
  EXPECT_EQ(
      "\xB5\xDA"
      "2\xB2\xE3",
      payload);
  ASSERT_TRUE(ktn::trace::Receive(viewer, tag, payload));
  EXPECT_EQ(7u, tag);
  EXPECT_EQ("", payload);
  // Only the two proper messages come back; the short datagram yields nothing and the call returns
  // false.
  EXPECT_FALSE(ktn::trace::Receive(viewer, tag, payload));

  ktn::trace::StopListening(viewer);
  // Once StopListening has removed the socket's file, the viewer counts as absent and Send drops
  // its messages again.
  EXPECT_FALSE(Exists(ktn::trace::SocketPath()));
  EXPECT_FALSE(ktn::trace::ViewerPresent());
  EXPECT_FALSE(ktn::trace::Send(1, "x", 1));
}

TEST(Clock, ManualModeStandsStillAndAdvancesByHand) {
  // In manual mode the tick count stands still until it is advanced by hand.
  ktn::clock::SetManual(true);
  ULONGLONG start = GetTickCount64();
  std::vector<ULONGLONG> heard;
  int id = ktn::clock::AddListener([&](ULONGLONG t) { heard.push_back(t); });
  EXPECT_EQ(start, GetTickCount64());
  ktn::clock::Advance(250);
  // Sleep(1000) returns at once and adds 1000 ms, so after 250 + 1000 the tick count is start +
  // 1250, and the listener has heard each new time.
  Sleep(1000);  // passes at once, moving the clock
  EXPECT_EQ(start + 1250, GetTickCount64());
  EXPECT_EQ((std::vector<ULONGLONG>{start + 250, start + 1250}), heard);
  ktn::clock::RemoveListener(id);
  // The fields run in the order year, month, day of week, day, hour, minute, second, millisecond.
  // Adding 600 ms to second 59.500 of the month's last day rolls over into the first day of the
  // next month, at second 0 with 100 ms past.
  SYSTEMTIME utc{2030, 1, 0, 31, 23, 59, 59, 500};
  ktn::clock::SetManualSystemTime(utc);
  ktn::clock::Advance(600);
  SYSTEMTIME now;
  GetSystemTime(&now);
  EXPECT_EQ(2030, now.wYear);
  EXPECT_EQ(2, now.wMonth);
  EXPECT_EQ(1, now.wDay);
  EXPECT_EQ(0, now.wSecond);
  EXPECT_EQ(100, now.wMilliseconds);
  // Manual mode is turned off again so later tests see the real clock.
  ktn::clock::SetManual(false);
}

TEST(Keyboard, LayoutNamesParseAndActivate) {
  wchar_t name[KL_NAMELENGTH];
  ASSERT_TRUE(GetKeyboardLayoutNameW(name));
  EXPECT_STREQ(L"00000409", name);
  // Loading without KLF_ACTIVATE succeeds but leaves the active layout's name unchanged.
  EXPECT_NE(nullptr, LoadKeyboardLayoutW(L"804", 0));
  GetKeyboardLayoutNameW(name);
  EXPECT_STREQ(L"00000409", name);
  // The short name 804 is padded to eight hex digits once the layout is active.
  EXPECT_NE(nullptr, LoadKeyboardLayoutW(L"804", KLF_ACTIVATE));
  GetKeyboardLayoutNameW(name);
  EXPECT_STREQ(L"00000804", name);
  // A name that is not hex is refused.
  EXPECT_EQ(nullptr, LoadKeyboardLayoutW(L"zz", KLF_ACTIVATE));
  // The starting layout is made active again for later tests.
  LoadKeyboardLayoutW(L"00000409", KLF_ACTIVATE);
}

TEST(Modules, LoadByBareNameFindSymbolsAndFiles) {
  // The library is found by its bare file name, without a path.
  HMODULE core = LoadLibraryW(L"libPlatformCore.so");
  ASSERT_NE(nullptr, core);
  EXPECT_NE(nullptr, GetProcAddress(core, "_Z12GetTickCountv"));  // exports carry C++ names
  EXPECT_EQ(nullptr, GetProcAddress(core, "NoSuchExport"));
  EXPECT_EQ(ERROR_PROC_NOT_FOUND, GetLastError());
  // An address inside the library maps back to the library's handle.
  EXPECT_EQ(core, ktn::ModuleOfAddress(reinterpret_cast<const void*>(&GetTickCount)));
  // The Windows-style name PlatformCore.dll finds the same loaded library.
  EXPECT_EQ(core, GetModuleHandleW(L"PlatformCore.dll"));
  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(core, path, MAX_PATH), 0u);
  EXPECT_NE(nullptr, wcsstr(path, L"/libPlatformCore.so"));
  // A null module stands for the running test program itself.
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  EXPECT_NE(nullptr, wcsstr(path, L"PlatformCoreTests"));
  EXPECT_EQ(nullptr, LoadLibraryW(L"NoSuchLibrary.dll"));
  EXPECT_EQ(ERROR_MOD_NOT_FOUND, GetLastError());
  // Registering the table attaches string resources to the module. LoadStringW returns the count
  // of characters copied, here 1, and 0 for an id that has no entry.
  static const ktn::StringResource strings[] = {{7, L"七"}};
  ktn::RegisterStringTable(core, strings, 1);
  wchar_t text[8];
  EXPECT_EQ(1, LoadStringW(core, 7, text, 8));
  EXPECT_STREQ(L"七", text);
  EXPECT_EQ(0, LoadStringW(core, 8, text, 8));
  EXPECT_TRUE(FreeLibrary(core));
}

TEST(Modules, SystemLibrariesOpenByTheirNameAndKeepTheReasonTheyCannot) {
  std::string reason;
  // On success the returned handle is usable and the reason is left empty.
  void* c = ktn::systemlib::Open("libc.so.6", reason);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ("", reason);
  size_t (*length)(const char*) = nullptr;
  // Find writes the symbol's address into a typed function pointer; on a miss it returns false and
  // sets the pointer to null.
  EXPECT_TRUE(ktn::systemlib::Find(c, "strlen", length));
  ASSERT_NE(nullptr, length);
  EXPECT_EQ(3u, length("abc"));
  EXPECT_FALSE(ktn::systemlib::Find(c, "ktn_no_such_function", length));
  EXPECT_EQ(nullptr, length);

  EXPECT_EQ(nullptr, ktn::systemlib::Open("libktn-no-such.so.1", reason));
  EXPECT_NE(std::string::npos, reason.find("libktn-no-such.so.1")) << reason;
  // The reason is the library's own: a later failure on the same thread leaves it as it was.
  const std::string first = reason;
  std::string second;
  EXPECT_EQ(nullptr, ktn::systemlib::Open("libktn-other.so.2", second));
  EXPECT_EQ(first, reason);
  // The handle from Open is closed with dlclose.
  dlclose(c);
}

TEST(Palette, StandardRowsAndHueRule) {
  struct Row {
    int index;
    int r, g, b;
  } rows[] = {{0, 0, 0, 0},      {1, 255, 0, 0},      {7, 255, 255, 255},  {8, 128, 128, 128},   {9, 192, 192, 192},
              {10, 255, 0, 0},   {11, 255, 127, 127}, {18, 76, 0, 0},      {21, 255, 159, 127},  {23, 204, 127, 102},
              {50, 255, 255, 0}, {60, 191, 255, 0},   {61, 223, 255, 127}, {130, 0, 255, 255},   {170, 0, 0, 255},
              {249, 76, 38, 47}, {250, 51, 51, 51},   {251, 91, 91, 91},   {254, 214, 214, 214}, {255, 255, 255, 255}};
  // Each sampled index must give exactly its RGB value. Rows 250 to 255 are greys, ending in
  // white.
  for (const Row& r : rows) EXPECT_EQ(RGB(r.r, r.g, r.b), ktn::aci::Color(r.index)) << r.index;
  // Any index outside 0 to 255 gives 0xFFFFFFFF.
  EXPECT_EQ(0xFFFFFFFFu, ktn::aci::Color(256));
  EXPECT_EQ(0xFFFFFFFFu, ktn::aci::Color(-1));
}

TEST(Variants, DatesCurrencyAndDecimalsAsText) {
  // The integer part counts days and the fraction is the time of day: 0.75 of a day is 18 hours.
  COleDateTime date(45000.75);  // 2023-03-15 18:00
  EXPECT_EQ(2023, date.GetYear());
  EXPECT_EQ(3, date.GetMonth());
  EXPECT_EQ(15, date.GetDay());
  EXPECT_EQ(18, date.GetHour());
  // For a negative value the fraction still counts forward from the start of the day: -1.25 gives
  // 06:00, not 18:00.
  COleDateTime before(-1.25);  // 1899-12-29 06:00
  EXPECT_EQ(1899, before.GetYear());
  EXPECT_EQ(29, before.GetDay());
  EXPECT_EQ(6, before.GetHour());
  COleDateTime parts(2023, 3, 15, 18, 7, 9);
  EXPECT_EQ(7, parts.GetMinute());
  EXPECT_EQ(9, parts.GetSecond());
  EXPECT_EQ(L"2023-03-15 18:07:09 %", parts.Format(L"%Y-%m-%d %H:%M:%S %%"));
  // A serial of 1e9 days is out of range, so the date is invalid, its parts read as -1 and Format
  // returns an empty string.
  COleDateTime bad(1e9);
  EXPECT_EQ(COleDateTime::invalid, bad.GetStatus());
  EXPECT_EQ(-1, bad.GetYear());
  EXPECT_EQ(-1, bad.GetSecond());
  EXPECT_EQ(L"", bad.Format(L"%Y"));
  CY cy;
  // CY holds the amount times 10000: -123450 prints as -12.345, and 50000 prints as 5 with no
  // trailing zeros.
  cy.int64 = -123450;
  EXPECT_EQ(CString(L"-12.345"), COleCurrency(cy).Format());
  cy.int64 = 50000;
  EXPECT_EQ(CString(L"5"), COleCurrency(cy).Format());
  DECIMAL dec{};
  // The 64-bit mantissa 12500 with scale 3 is 12.500; with the sign bit set it prints as -12.5.
  dec.scale = 3;
  dec.sign = DECIMAL_NEG;
  dec.Lo64 = 12500;
  _variant_t v(dec);
  EXPECT_EQ(CString(L"-12.5"), static_cast<CString>(v));
  _variant_t copy = v;
  _variant_t text(L"文字");
  _variant_t text2 = text;
  EXPECT_EQ(CString(L"文字"), static_cast<CString>(text2));
  // The copied variant keeps the text, and SysStringLen counts characters, 2 here, not bytes.
  EXPECT_EQ(2u, SysStringLen(text2.bstrVal));
}
