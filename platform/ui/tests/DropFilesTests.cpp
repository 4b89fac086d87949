// Files dropped on windows without a display: the window that takes a drop,
// the drop handle's calls, and the URI lists in which programs hand files over.
#include <ui/DropFiles.h>
#include <ui/Input.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds what DropProc records from one WM_DROPFILES: the window that took the drop, every path in
// the handle's order, the drop point in that window's client coordinates, and whether
// DragQueryPoint reported the point inside the client area.
struct Dropped {
  HWND window = nullptr;
  std::vector<std::wstring> files;
  POINT pt{};
  BOOL inClient = FALSE;
};
// Points at the running fixture's Dropped only between SetUp and TearDown; while it is null,
// DropProc records nothing and hands the message to DefWindowProcW.
Dropped* g_dropped = nullptr;

// Every KtnDropTarget window uses this procedure. On WM_DROPFILES it copies each path and the
// point out of the handle and then finishes the handle, so a test sees a drop only after the
// message has been dispatched.
LRESULT CALLBACK DropProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DROPFILES && g_dropped) {
    auto drop = reinterpret_cast<HDROP>(wp);
    g_dropped->window = hwnd;
    // Index 0xFFFFFFFF makes DragQueryFileW return the number of files instead of copying a name.
    UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      // A null buffer makes DragQueryFileW return the name's length without its terminator, so the
      // string gets exactly that many characters; the copy passes one more so the terminator lands
      // in the string's own trailing null (a 10-character path gets a buffer size of 11).
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
      DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      g_dropped->files.push_back(path);
    }
    // The point is read before DragFinish because a finished handle answers no queries.
    g_dropped->inClient = DragQueryPoint(drop, &g_dropped->pt);
    DragFinish(drop);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class DropFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static, so RegisterClassW runs once per process; registering the same class name a second
    // time fails, which would break every test after the first.
    static bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DropProc;
      wc.lpszClassName = L"KtnDropTarget";
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    // a frame at (100, 100) with a panel inside, and an edit box in the panel
    top = CreateWindowExW(0, L"KtnDropTarget", L"图纸", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                          nullptr, nullptr);
    // Child positions are relative to the parent's client area, so the panel's client origin is
    // screen (110, 110) and the edit box's is (130, 130); the tests compute their points from
    // these sums.
    panel = CreateWindowExW(0, L"KtnDropTarget", L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, top, nullptr, nullptr,
                            nullptr);
    edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 30, panel, nullptr, nullptr, nullptr);
    // Set only after all three windows exist, so creation messages are not recorded.
    g_dropped = &dropped;
  }
  // g_dropped is cleared before the windows go, so no message sent during destruction writes into
  // this fixture; destroying the frame also destroys the panel and the edit box.
  void TearDown() override {
    g_dropped = nullptr;
    DestroyWindow(top);
  }
  HWND top = nullptr, panel = nullptr, edit = nullptr;
  Dropped dropped;
};

TEST_F(DropFilesTest, TheWindowUnderTheDropOrItsNearestAcceptingParentTakesIt) {
  // (135, 135) lies 5 pixels inside the edit box; (260, 260) lies in the 200x200 panel (110 to
  // 310) but right of and below the edit box (130 to 230, 130 to 160); (90, 90) lies left of and
  // above the frame.
  const POINT overEdit{100 + 10 + 20 + 5, 100 + 10 + 20 + 5};
  const POINT overPanelOnly{100 + 10 + 150, 100 + 10 + 150};
  const POINT outside{90, 90};
  // The search starts at the window under the point and climbs through its parents to one with
  // WS_EX_ACCEPTFILES; with none accepting, it yields null and DropFilesAt refuses.
  EXPECT_EQ(nullptr, ktn::ui::FileDropTargetAt(top, overEdit)) << "nobody accepts files yet";
  EXPECT_FALSE(ktn::ui::DropFilesAt(top, {L"/tmp/a.dwg"}, overEdit));

  DragAcceptFiles(panel, TRUE);
  EXPECT_TRUE(GetWindowLongW(panel, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_EQ(panel, ktn::ui::FileDropTargetAt(top, overEdit)) << "the edit box's parent accepts for it";
  EXPECT_EQ(panel, ktn::ui::FileDropTargetAt(top, overPanelOnly));
  // (400, 350) is inside the frame (100 to 500, 100 to 400) but outside the panel, and the frame
  // does not accept yet.
  EXPECT_EQ(nullptr, ktn::ui::FileDropTargetAt(top, POINT{100 + 300, 100 + 250})) << "the frame does not accept";
  EXPECT_EQ(nullptr, ktn::ui::FileDropTargetAt(top, outside));

  DragAcceptFiles(top, TRUE);
  EXPECT_EQ(top, ktn::ui::FileDropTargetAt(top, POINT{100 + 300, 100 + 250}));
  ShowWindow(panel, SW_HIDE);
  EXPECT_EQ(top, ktn::ui::FileDropTargetAt(top, overEdit)) << "a hidden panel takes nothing";
  ShowWindow(panel, SW_SHOW);
  EnableWindow(panel, FALSE);
  // A disabled panel ends the search with null rather than passing the drop up to the accepting
  // frame.
  EXPECT_EQ(nullptr, ktn::ui::FileDropTargetAt(top, overEdit)) << "a disabled window refuses";
  EnableWindow(panel, TRUE);
  EnableWindow(top, FALSE);
  EXPECT_EQ(nullptr, ktn::ui::FileDropTargetAt(top, overEdit)) << "nor one under a modal dialog";
  EnableWindow(top, TRUE);
  DragAcceptFiles(panel, FALSE);
  EXPECT_EQ(top, ktn::ui::FileDropTargetAt(top, overEdit));
}

// The edit box does not accept, so the panel takes the drop, and the point (135, 137) arrives in
// the panel's client coordinates: 135 - 110 = 25 and 137 - 110 = 27.
TEST_F(DropFilesTest, DroppedFilesArriveWithThePointInTheTakingWindow) {
  DragAcceptFiles(panel, TRUE);
  const std::vector<std::wstring> files = {L"C:\\工程\\一层平面图.dwg", L"/tmp/b c.xlsx"};
  ASSERT_TRUE(ktn::ui::DropFilesAt(top, files, POINT{100 + 10 + 20 + 5, 100 + 10 + 20 + 7}));
  // DropFilesAt posts WM_DROPFILES, so DropProc runs only when PumpMessages dispatches it.
  EXPECT_TRUE(dropped.files.empty()) << "posted, not sent";
  ktn::ui::PumpMessages();
  EXPECT_EQ(panel, dropped.window);
  EXPECT_EQ(files, dropped.files);
  EXPECT_EQ(25, dropped.pt.x);
  EXPECT_EQ(27, dropped.pt.y);
  EXPECT_TRUE(dropped.inClient);
  EXPECT_FALSE(ktn::ui::DropFilesAt(top, {}, POINT{130, 130})) << "no files, no drop";
}

TEST_F(DropFilesTest, WithoutADisplayADragEndsWhereTheMouseIs) {
  HWND source = CreateWindowExW(0, L"KtnDropTarget", L"", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  DragAcceptFiles(panel, TRUE);
  // (160, 170) is inside the panel and below the edit box, which ends at y = 160.
  SetCursorPos(100 + 10 + 50, 100 + 10 + 60);
  EXPECT_TRUE(ktn::ui::DragFilesFromWindow(source, {L"/tmp/a.dwg"}));
  ktn::ui::PumpMessages();
  EXPECT_EQ(panel, dropped.window);
  EXPECT_EQ(std::vector<std::wstring>{L"/tmp/a.dwg"}, dropped.files);
  // (650, 150) lies inside the source window (600 to 700, 100 to 200), whose class does not accept
  // files.
  SetCursorPos(650, 150);
  EXPECT_FALSE(ktn::ui::DragFilesFromWindow(source, {L"/tmp/a.dwg"})) << "the source itself takes no files";
  EXPECT_FALSE(ktn::ui::DragFilesFromWindow(source, {})) << "nothing to drag";
  DestroyWindow(source);
}

TEST(DropHandle, QueriesCopyAsMuchAsFitsAndRefuseBadIndexesAndHandles) {
  HWND w = CreateWindowExW(WS_EX_ACCEPTFILES, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_TRUE(ktn::ui::DropFilesAt(w, {L"/tmp/长名字.dwg", L"/x"}, POINT{5, 6}));
  MSG m{};
  // The message is taken off the queue instead of being dispatched, so DropProc does not finish
  // the handle and the test can query it directly.
  ASSERT_TRUE(PeekMessageW(&m, w, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  auto drop = reinterpret_cast<HDROP>(m.wParam);
  EXPECT_EQ(2u, DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
  // A null buffer returns the full length: 5 characters of "/tmp/", 3 of the name and 4 of ".dwg"
  // make 12.
  EXPECT_EQ(12u, DragQueryFileW(drop, 0, nullptr, 0));
  wchar_t small[6];
  // A 6-character buffer takes 5 characters plus the terminator, and the return value counts the
  // characters copied, not the full length.
  EXPECT_EQ(5u, DragQueryFileW(drop, 0, small, 6));
  EXPECT_STREQ(L"/tmp/", small);
  wchar_t whole[64];
  EXPECT_EQ(2u, DragQueryFileW(drop, 1, whole, 64));
  EXPECT_STREQ(L"/x", whole);
  // An index past the last file, or a buffer size of zero, copies nothing and returns 0.
  EXPECT_EQ(0u, DragQueryFileW(drop, 2, whole, 64));
  EXPECT_EQ(0u, DragQueryFileW(drop, 0, whole, 0));
  POINT pt{};
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(5, pt.x);
  DragFinish(drop);
  EXPECT_EQ(0u, DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0)) << "a finished drop holds nothing";
  EXPECT_FALSE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(0u, DragQueryFileW(nullptr, 0xFFFFFFFF, nullptr, 0));
  DestroyWindow(w);
}

TEST(UriList, FilesAreWrittenAsFileUrisAndReadBack) {
  const std::vector<std::wstring> files = {L"/tmp/图纸 一层#1%.dwg", L"/home/a/b+c;d?.txt"};
  std::string list = ktn::ui::UriListOf(files);
  EXPECT_EQ(
      "file:///tmp/%E5%9B%BE%E7%BA%B8%20%E4%B8%80%E5%B1%82%231%25.dwg\r\n"
      "file:///home/a/b%2Bc%3Bd%3F.txt\r\n",
      list);
  EXPECT_EQ(files, ktn::ui::FilesOfUriList(list));
}

TEST(UriList, OnlyLocalFilesAreRead) {
  struct Case {
    const char* list;
    std::vector<std::wstring> files;
  };
  // Reading accepts CRLF or bare LF and skips '#' lines and blank lines. It takes an empty or
  // "localhost" host and a scheme in any case, and drops the query and fragment. A malformed
  // escape is kept as written. It skips other hosts, other schemes, escaped zero bytes and entries
  // with no absolute path.
  const Case cases[] = {
      {"file:///a/b\r\nfile:///c\r\n", {L"/a/b", L"/c"}},
      {"file:///a/b\nfile:///c", {L"/a/b", L"/c"}},  // bare line feeds, no last line end
      {"# from a file manager\r\nfile:///a\r\n\r\n", {L"/a"}},
      {"file://localhost/a%20b", {L"/a b"}},
      {"FILE:/a", {L"/a"}},
      {"file:///%E5%9B%BE.dwg", {L"/图.dwg"}},
      {"file:///\xE5\x9B\xBE.dwg", {L"/图.dwg"}},  // left unencoded by the sender
      {"file:///a%2", {L"/a%2"}},                  // a cut escape stays as it was
      {"file:///a%zz", {L"/a%zz"}},
      {"file:///a?query#part", {L"/a"}},
      {"file://elsewhere.example/a\r\nfile:///b", {L"/b"}},  // another machine's file
      {"http://example.com/a.dwg\r\nsmb://srv/share/a", {}},
      {"file:///a%00b\r\nfile:relative\r\nfile://", {}},  // a zero in a name; not a path
      {"", {}},
  };
  // On failure the case's input list is printed, so the failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(c.files, ktn::ui::FilesOfUriList(c.list)) << c.list;
}

}  // namespace
