// Windows on a real X11 display: a virtual server with a window manager
// started by each test, the person played by xdotool, and what the display
// shows compared with the headless snapshot of the same window state.
#include <gtest/gtest.h>

#include <ui/Input.h>
#include <win/CodePage.h>
#include <ui/Modal.h>
#include <ui/Presenter.h>
#include <ui/Resources.h>
#include <ui/Snapshot.h>
#include <ui/CommCtrl.h>
#include <ui/WinGdi.h>
#include <win/MessageBox.h>

#include "MessageBoxExpectations.h"
#include "XDisplayServer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using ktn::testing::XDisplayServer;
using Clock = std::chrono::steady_clock;

constexpr int kName = 100;

class DisplayPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Why();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
    // The folder receives the headless snapshot, the display capture and the difference image of
    // each comparison, under the name the test gives.
    char pattern[] = "/tmp/ktn-display-XXXXXX";
    folder = mkdtemp(pattern);
  }
  // The responder is cleared first so no step acts on a window being destroyed; windows go while
  // the presenter still runs, and the presenter stops before its server; the folder is kept when
  // the test failed so its images can be looked at.
  void TearDown() override {
    ktn::ui::SetModalResponder(nullptr);
    // A test may already have destroyed a window it recorded, so only live handles are destroyed.
    for (HWND h : windows)
      if (IsWindow(h)) DestroyWindow(h);
    ktn::ui::StopDisplayPresenter();
    server.Stop();
    if (!folder.empty() && !HasFailure()) (void)std::system(("rm -rf '" + folder + "'").c_str());
  }

  // Maps the window system's handle to its window on the display and asks the server whether that
  // window can be seen.
  bool Viewable(HWND top) const { return server.Viewable(ktn::ui::DisplayWindowOf(top)); }

  // How many pixels of what the display shows of a top-level window differ
  // from its headless snapshot (the part the window manager does not frame).
  long DiffersFromSnapshot(HWND top, const std::string& name) {
    std::string png = folder + "/" + name + ".png";
    EXPECT_TRUE(ktn::ui::snapshot(top, png.c_str()));
    ktn::ui::SyncDisplay();
    // DisplayedArea and GetWindowRect are both screen rectangles, but the snapshot covers the
    // whole window, so the crop starts at their offset: a window at (100,80) shown from (104,110)
    // is cropped from (4,30) of the PNG, w by h pixels.
    RECT wr, da = ktn::ui::DisplayedArea(top);
    GetWindowRect(top, &wr);
    int w = da.right - da.left, h = da.bottom - da.top;
    cairo_surface_t* headless = ktn::testing::CropPng(png.c_str(), da.left - wr.left, da.top - wr.top, w, h);
    cairo_surface_t* shown = server.Screenshot(da);
    if (shown) cairo_surface_write_to_png(shown, (folder + "/" + name + "-display.png").c_str());
    // Either surface may be null when the snapshot or the screenshot failed; each is destroyed
    // only when it exists.
    long n = ktn::testing::DifferentPixels(headless, shown, 8, (folder + "/" + name + "-diff.png").c_str());
    if (headless) cairo_surface_destroy(headless);
    if (shown) cairo_surface_destroy(shown);
    return n;
  }

  // The display catches up with the window system asynchronously (the window manager maps and
  // exposes in its own time): the difference once the display has settled, or the last one seen.
  long SettledDifference(HWND top, const std::string& name) {
    // Compares again on every pass until at most 30 pixels differ or the 3000 limit runs out; the
    // value returned is the last comparison made.
    long differs = -1;
    ktn::testing::RunDisplayUntil([&] { return (differs = DiffersFromSnapshot(top, name)) <= 30; }, 3000);
    return differs;
  }

  // The centre of a window on the screen, as xdotool's arguments.
  static std::string CentreOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // For a window from (100,80) to (740,560) this gives "420 320", ready to follow "mousemove".
    return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
  }

  XDisplayServer server;
  std::string folder;
  // Windows destroyed in TearDown if they still exist; tests push each window they create here.
  std::vector<HWND> windows;
};

// ---- a frame window that records what reaches it ----------------------------

struct Seen {
  // A message FrameProc took, with its wParam for the tests that compare it.
  UINT message;
  WPARAM wParam;
};
// Null while no test records; a test points it at a local vector and sets it back to null before
// that vector goes out of scope.
std::vector<Seen>* g_seen = nullptr;

// Records the input, close and size messages the tests look for, and paints a filled client with a
// line of text so the display and the snapshot have something to compare.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_CLOSE:
    case WM_SIZE:
      if (g_seen) g_seen->push_back({msg, wp});
      if (msg == WM_CLOSE) return 0;  // kept: the test looks at it
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT c;
      GetClientRect(hwnd, &c);
      HBRUSH b = CreateSolidBrush(RGB(240, 248, 255));
      FillRect(dc, &c, b);
      DeleteObject(b);
      TextOutW(dc, 10, 10, L"图纸窗口", 4);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND MakeFrame(int x, int y, int w, int h) {
  static bool registered = [] {
    WNDCLASSW wc{};
    // CS_DBLCLKS is what makes a quick second click arrive as WM_LBUTTONDBLCLK, which
    // MouseAndKeysArriveAsMessages expects.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = L"KtnDisplayTestFrame";
    // The static initialiser runs once per process, so later frames reuse the class registered by
    // the first.
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, L"KtnDisplayTestFrame", L"主窗口 - 测试", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h,
                         nullptr, nullptr, nullptr, nullptr);
}

// ---- dialogs -------------------------------------------------------------------

struct NameResult {
  std::wstring name;
};

// The result pointer passed as the dialog's parameter is kept in DWLP_USER at WM_INITDIALOG and
// written back on OK; OK and Cancel both end the dialog with their own ID.
INT_PTR CALLBACK NameProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    if (LOWORD(wp) == IDOK) {
      wchar_t t[128] = L"";
      // At most 127 characters of the edit are read, leaving room for the terminating null.
      GetDlgItemTextW(dlg, kName, t, 128);
      reinterpret_cast<NameResult*>(GetWindowLongPtrW(dlg, DWLP_USER))->name = t;
    }
    EndDialog(dlg, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

ktn::ui::DialogTemplate NameTemplate() {
  // The style has no WS_VISIBLE: the modal test lets DialogBoxIndirectParamW show it, and the
  // modeless test adds the flag itself.
  return {0,
          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
          0,
          40,
          40,
          180,
          70,
          L"构件命名",
          nullptr,
          9,
          {{L"Static", L"构件名称:", 0xFFFF, WS_VISIBLE, 0, 7, 9, 40, 10},
           {L"Edit", L"", kName, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 50, 7, 120, 14},
           {L"Static", L"名称用于工程量汇总", 0xFFFF, WS_VISIBLE, 0, 7, 28, 160, 10},
           {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 66, 50, 50, 14},
           {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 120, 50, 50, 14}}};
}

// A modal loop's responder that walks through steps, each waiting until it can
// act, and gives up (ending the dialog) when a step never can.
struct Steps {
  std::vector<std::function<bool(HWND)>> steps;
  size_t at = 0;
  Clock::time_point start = Clock::now();
  // Called by the modal loop on each pass: a step returns false until it can act, and only a step
  // that acted moves `at` on, so steps run once each, in order.
  bool operator()(HWND dlg) {
    // The 20-second limit counts from the responder's creation, not from the current step.
    if (Clock::now() - start > std::chrono::seconds(20)) {
      ADD_FAILURE() << "step " << at << " never came about";
      EndDialog(dlg, IDABORT);
      return true;
    }
    // With every step done there is nothing left to do, so the call reports that it did nothing.
    if (at >= steps.size()) return false;
    ktn::ui::SyncDisplay();
    if (!steps[at](dlg)) return false;
    ++at;
    return true;
  }
};

TEST_F(DisplayPresenterTest, DialogWithChineseLabelsIsTypedIntoAndClosedWithOk) {
  HWND frame = MakeFrame(100, 80, 640, 480);
  windows.push_back(frame);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(frame); }));
  long differs = -1;
  auto steps = std::make_shared<Steps>();
  // The first step types only once the dialog is shown and holds the display's focus; the second
  // waits until the edit holds the whole text, compares the display with the snapshot, then
  // presses Return for the default OK button.
  steps->steps = {[&](HWND dlg) {
                    // the active dialog has the display's keyboard focus
                    unsigned long x = ktn::ui::DisplayWindowOf(dlg);
                    if (!Viewable(dlg) || server.Focus() != x) return false;
                    EXPECT_EQ(0, server.Xdotool("type --delay 10 'Beam-12.5 B'"));
                    return true;
                  },
                  [&](HWND dlg) {
                    wchar_t t[64] = L"";
                    GetDlgItemTextW(dlg, kName, t, 64);
                    if (std::wstring(t) != L"Beam-12.5 B") return false;
                    differs = DiffersFromSnapshot(dlg, "typed");
                    EXPECT_EQ(0, server.Xdotool("key Return"));
                    return true;
                  }};
  // The responder is copied into the presenter, so the steps live behind a shared pointer and
  // every copy advances the same `at`.
  ktn::ui::SetModalResponder([steps](HWND dlg) { return (*steps)(dlg); });
  ktn::ui::DialogTemplate tpl = NameTemplate();
  NameResult result;
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &tpl, frame, NameProc, reinterpret_cast<LPARAM>(&result));
  EXPECT_EQ(IDOK, r);
  EXPECT_EQ(L"Beam-12.5 B", result.name);
  EXPECT_GE(differs, 0);
  EXPECT_LE(differs, 30) << "the display shows the dialog as its snapshot does (see " << folder << ")";
  // The owner frame disabled while the dialog was modal must be enabled again once it ends.
  EXPECT_TRUE(IsWindowEnabled(frame));
}

TEST_F(DisplayPresenterTest, MessageBoxIsModalForItsFrame) {
  HWND frame = MakeFrame(60, 60, 600, 400);
  windows.push_back(frame);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(frame); }));
  unsigned long frameX = ktn::ui::DisplayWindowOf(frame);
  ktntest::ExpectMessageBoxes(L"是否保存", ktntest::kShowMessageBox);
  std::vector<Seen> seen;
  g_seen = &seen;
  long differs = -1;
  int beeps = 0;
  auto steps = std::make_shared<Steps>();
  steps->steps = {[&](HWND box) {
                    if (!Viewable(box)) return false;
                    unsigned long x = ktn::ui::DisplayWindowOf(box);
                    // The box's display window names the frame, and only the frame, as the window
                    // it is transient for.
                    EXPECT_EQ(std::vector<unsigned long>{frameX}, server.Property(x, "WM_TRANSIENT_FOR"));
                    EXPECT_FALSE(IsWindowEnabled(frame));
                    differs = DiffersFromSnapshot(box, "box");
                    // a click on the frame under the box only beeps
                    beeps = ktn::ui::BeepCount();
                    RECT fr = ktn::ui::DisplayedArea(frame);
                    EXPECT_EQ(0, server.Xdotool("mousemove " + std::to_string(fr.right - 30) + " " +
                                                std::to_string(fr.bottom - 30) + " click 1"));
                    return true;
                  },
                  [&](HWND box) {
                    // Waits until the click on the frame has beeped before answering No, so the
                    // box is still up when the frame is clicked.
                    if (ktn::ui::BeepCount() == beeps) return false;
                    EXPECT_EQ(0, server.Xdotool("mousemove " + CentreOf(GetDlgItem(box, IDNO)) + " click 1"));
                    return true;
                  }};
  ktn::ui::SetModalResponder([steps](HWND dlg) { return (*steps)(dlg); });
  int answer = MessageBoxW(frame, L"图纸已修改，是否保存？", L"提示", MB_YESNO | MB_ICONQUESTION);
  // Recording stops before `seen` goes out of scope.
  g_seen = nullptr;
  EXPECT_EQ(IDNO, answer);
  EXPECT_GE(differs, 0);
  EXPECT_LE(differs, 30) << folder;
  // Any WM_LBUTTONDOWN would mean the click reached the frame through the box.
  for (const Seen& s : seen) EXPECT_NE(static_cast<UINT>(WM_LBUTTONDOWN), s.message) << "the frame took a click";
  EXPECT_TRUE(IsWindowEnabled(frame));
}

// A resizable dialog that keeps its OK button in the bottom-right corner and
// its edit as wide as it can be.
INT_PTR CALLBACK SizingProc(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  // With a client of 520 by 300, OK goes to (430,264), 80 by 26, and the edit to (10,10), 500
  // wide.
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_SIZE) {
    int w = LOWORD(lp), h = HIWORD(lp);
    SetWindowPos(GetDlgItem(dlg, IDOK), nullptr, w - 90, h - 36, 80, 26, SWP_NOZORDER);
    SetWindowPos(GetDlgItem(dlg, kName), nullptr, 10, 10, w - 20, 24, SWP_NOZORDER);
    // The whole dialog is repainted so the controls' old places are erased.
    InvalidateRect(dlg, nullptr, TRUE);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DisplayPresenterTest, ResizedDialogIsLaidOutAgain) {
  ktn::ui::DialogTemplate tpl{0,
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE,
                              0,
                              80,
                              80,
                              160,
                              80,
                              L"可调整大小的对话框",
                              nullptr,
                              9,
                              {{L"Edit", L"梁 KL1", kName, WS_VISIBLE | WS_BORDER, 0, 7, 7, 140, 14},
                               {L"Button", L"确定", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 100, 56, 50, 14}}};
  HWND dlg = CreateDialogIndirectParamW(nullptr, &tpl, nullptr, SizingProc, 0);
  ASSERT_NE(nullptr, dlg);
  windows.push_back(dlg);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(dlg); }));
  unsigned long x = ktn::ui::DisplayWindowOf(dlg);
  // the person drags the frame to a new size: the window manager sizes the window
  ASSERT_EQ(0, server.Xdotool("windowsize " + std::to_string(x) + " 520 300"));
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] {
    RECT da = ktn::ui::DisplayedArea(dlg);
    return da.right - da.left == 520 && da.bottom - da.top == 300;
  })) << "the window system takes the size the display gave";
  RECT c, ok;
  GetClientRect(dlg, &c);
  GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
  POINT okAt{ok.left, ok.top};
  ScreenToClient(dlg, &okAt);
  // OK is checked against the client, where SizingProc placed it, after converting its screen
  // corner to client coordinates.
  EXPECT_EQ(c.right - 90, okAt.x);
  EXPECT_EQ(c.bottom - 36, okAt.y);
  ktn::ui::SyncDisplay();
  EXPECT_LE(SettledDifference(dlg, "resized"), 30) << folder;
  // and a place and size given by the program reach the display
  SetWindowPos(dlg, nullptr, 200, 150, 400, 260, SWP_NOZORDER);
  // What the program asked for is taken at once, and the display's own window area must come to
  // equal it.
  RECT want = ktn::ui::DisplayedArea(dlg);
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    RECT now = server.WindowArea(x);
    return EqualRect(&want, &now) != FALSE;
  }));
  EXPECT_LE(SettledDifference(dlg, "moved"), 30) << folder;
}

TEST_F(DisplayPresenterTest, TextCopiedInADialogIsPastedByAnotherProgramAndBack) {
  ktn::ui::DialogTemplate tpl = NameTemplate();
  tpl.style |= WS_VISIBLE;
  NameResult result;
  HWND dlg = CreateDialogIndirectParamW(nullptr, &tpl, nullptr, NameProc, reinterpret_cast<LPARAM>(&result));
  ASSERT_NE(nullptr, dlg);
  windows.push_back(dlg);
  const std::wstring beam = L"梁 KL1-300×600";
  SetDlgItemTextW(dlg, kName, beam.c_str());
  // Keys typed by xdotool go to the focused display window, so the test waits for the dialog to
  // hold the focus.
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(dlg) && server.Focus() == ktn::ui::DisplayWindowOf(dlg); }));
  // copied with the keyboard in the dialog, pasted by another program
  ASSERT_EQ(0, server.Xdotool("key ctrl+a ctrl+c"));
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return ktn::ui::GetClipboardText() == beam; }));
  std::string pasted;
  std::atomic<bool> done{false};  // set by the reader's thread
  // Run blocks until xclip ends, and xclip reads the clipboard from this process, so it runs on
  // its own thread while this thread keeps running the display to answer it.
  std::thread reader([&] {
    server.Run("xclip -o -selection clipboard", pasted);
    done = true;
  });
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return done.load(); }));
  reader.join();
  EXPECT_EQ(CodePage::ToUtf8(beam), pasted);
  // copied by another program, pasted in the dialog
  std::thread writer([&] { server.Run("sh -c \"printf '柱 KZ2' | xclip -i -quiet -selection clipboard\""); });
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return ktn::ui::GetClipboardText() == L"柱 KZ2"; }));
  ASSERT_EQ(0, server.Xdotool("key ctrl+a ctrl+v"));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    wchar_t t[64] = L"";
    GetDlgItemTextW(dlg, kName, t, 64);
    return std::wstring(t) == L"柱 KZ2";
  }));
  // copying again takes the clipboard back: the other program lets go and ends
  ASSERT_EQ(0, server.Xdotool("key ctrl+a ctrl+c"));
  // The predicate is never true, so the display simply runs for its full limit, letting xclip lose
  // the clipboard and end before the join.
  ktn::testing::RunDisplayUntil([] { return false; }, 300);
  writer.join();
}

// What the mouse and the keyboard do on the display reaches the window as the
// messages it expects.
TEST_F(DisplayPresenterTest, MouseAndKeysArriveAsMessages) {
  HWND frame = MakeFrame(120, 100, 500, 360);
  windows.push_back(frame);
  // Keys reach the frame only when its display window holds the focus.
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(frame) && server.Focus() == ktn::ui::DisplayWindowOf(frame); }));
  std::vector<Seen> seen;
  g_seen = &seen;
  struct Case {
    const char* xdotool;
    UINT message;
    WPARAM wParam;  // compared when not 0
  };
  // Wheel down's wParam carries -120 in its high word as an unsigned 16-bit value; Ctrl+C arrives
  // as the control character 3, and 0x74 is F5's virtual-key code.
  const Case cases[] = {
      {"click --repeat 2 --delay 80 1", WM_LBUTTONDBLCLK, 0},
      {"click 4", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA)},
      {"click 5", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA))},
      {"click 2", WM_MBUTTONDOWN, 0},
      {"click 3", WM_RBUTTONUP, 0},
      {"key shift+a", WM_CHAR, L'A'},
      {"key F5", WM_KEYDOWN, 0x74},
      {"key ctrl+c", WM_CHAR, 3},
      {"key KP_Enter", WM_KEYDOWN, VK_RETURN},
      {"key alt+F4", WM_CLOSE, 0},  // the window manager's close
  };
  // The pointer is put on the frame's centre once; every click below lands there.
  ASSERT_EQ(0, server.Xdotool("mousemove " + CentreOf(frame)));
  for (const Case& c : cases) {
    // Cleared per case, so a message left over from an earlier case cannot match this one.
    seen.clear();
    ASSERT_EQ(0, server.Xdotool(c.xdotool)) << c.xdotool;
    EXPECT_TRUE(ktn::testing::RunDisplayUntil(
        [&] {
          for (const Seen& s : seen)
            if (s.message == c.message && (!c.wParam || s.wParam == c.wParam)) return true;
          return false;
        },
        3000))
        << c.xdotool;
  }
  g_seen = nullptr;
  EXPECT_TRUE(IsWindow(frame));
}

// Minimised and restored by either side: the person's icon and the window's
// state stay one.
TEST_F(DisplayPresenterTest, MinimisingAndRestoringGoBothWays) {
  HWND frame = MakeFrame(150, 120, 480, 320);
  windows.push_back(frame);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(frame); }));
  std::string x = std::to_string(ktn::ui::DisplayWindowOf(frame));
  // --sync makes xdotool return only once the window is minimised on the display.
  ASSERT_EQ(0, server.Xdotool("windowminimize --sync " + x));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return IsIconic(frame) != FALSE; })) << "the person's minimise reaches the window";
  ShowWindow(frame, SW_RESTORE);
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(frame); })) << "the program's restore reaches the display";
  ShowWindow(frame, SW_MINIMIZE);
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return !Viewable(frame); })) << "the program's minimise reaches the display";
  // Activating the minimised display window is the person's restore.
  ASSERT_EQ(0, server.Xdotool("windowactivate " + x));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return !IsIconic(frame) && Viewable(frame); })) << "the person's restore";
  EXPECT_LE(SettledDifference(frame, "restored"), 30) << folder;
}

// A window of another thread, with its own message loop: the display's input
// reaches it on its thread whichever thread reads the display.
class DisplayPresenterThreadTest : public DisplayPresenterTest {};

TEST_F(DisplayPresenterThreadTest, WindowOfAnotherThreadIsShownAndTakesClicks) {
  std::atomic<HWND> frame{nullptr};
  std::atomic<int> clicks{0};
  // The frame is made and pumped on this thread; it counts left button presses on the frame, and a
  // right button release destroys it and ends the loop.
  std::thread ui([&] {
    HWND h = MakeFrame(300, 200, 420, 300);
    frame = h;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) {
      if (m.message == WM_LBUTTONDOWN && m.hwnd == h) ++clicks;
      if (m.message == WM_RBUTTONUP && m.hwnd == h) DestroyWindow(h), PostQuitMessage(0);
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  });
  auto until = Clock::now() + std::chrono::seconds(10);
  // This thread pumps too while it waits, so the display is read here while the window lives on
  // the other thread.
  while ((!frame || !Viewable(frame)) && Clock::now() < until) {
    ktn::ui::PumpMessages();  // this thread reads the display too
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(frame && Viewable(frame));
  // The display window's ID is kept now, because after the window is destroyed it can no longer be
  // asked for.
  unsigned long x = ktn::ui::DisplayWindowOf(frame);
  // One left click then one right click: exactly one press should be counted before the right
  // click ends the thread.
  EXPECT_EQ(0, server.Xdotool("mousemove " + CentreOf(frame) + " click 1 click 3"));
  until = Clock::now() + std::chrono::seconds(10);
  while (IsWindow(frame) && Clock::now() < until) {
    ktn::ui::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ui.join();
  EXPECT_EQ(1, clicks.load());
  EXPECT_FALSE(IsWindow(frame));
  // a window gone with its thread leaves the display
  until = Clock::now() + std::chrono::seconds(5);
  // The display window is looked up by its saved ID, as the window system's handle is already
  // gone.
  while (server.Viewable(x) && Clock::now() < until) {
    ktn::ui::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(server.Viewable(x));
}

}  // namespace
