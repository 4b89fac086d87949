// Windows on a real X11 display, continued: files dragged from one window of
// the process onto another and dropped by another program, the cursor the
// display shows over the windows' controls, and the windows' icons as the
// window manager reads them.
#include <gtest/gtest.h>

#include <ui/DropFiles.h>
#include <ui/Input.h>
#include <ui/Presenter.h>
#include <ui/Resources.h>
#include <ui/WinGdi.h>
#include <win/Paths.h>

#include "XDisplayServer.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using ktn::testing::XDisplayServer;
using Clock = std::chrono::steady_clock;

// Filled by the WM_DROPFILES handler through g_dropped: which window got the drop, the paths in
// the order DragQueryFileW returns them, and the drop point from DragQueryPoint, which is in the
// receiving window's client coordinates.
struct Dropped {
  HWND window = nullptr;
  std::vector<std::wstring> files;
  POINT pt{};
};
// Null outside a test. SetUp points it at the fixture's member, so a drop that comes while it is
// null is finished without being recorded.
Dropped* g_dropped = nullptr;
// the window that drags these files when the left button goes down on it
HWND g_source = nullptr;
// Points at a vector owned by the test body, so the vector must outlive the drag. TearDown sets it
// back to null.
const std::vector<std::wstring>* g_dragFiles = nullptr;
std::atomic<int> g_dragResult{-1};  // -1 not ended, 0 refused, 1 taken

LRESULT CALLBACK TestProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      // The result is stored only once DragFilesFromWindow returns, so g_dragResult reads -1 until
      // then; the tests poll for a value of 0 or more to know the drag has ended.
      if (hwnd == g_source && g_dragFiles) g_dragResult = ktn::ui::DragFilesFromWindow(hwnd, *g_dragFiles) ? 1 : 0;
      return 0;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wp);
      if (g_dropped) {
        g_dropped->window = hwnd;
        // The index 0xFFFFFFFF asks DragQueryFileW for the number of files rather than for a name.
        UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
          wchar_t path[1024];
          // A name longer than the 1024-character buffer comes back cut short.
          DragQueryFileW(drop, i, path, 1024);
          g_dropped->files.push_back(path);
        }
        DragQueryPoint(drop, &g_dropped->pt);
      }
      // DragFinish frees the drop handle whether or not a test is recording, so every WM_DROPFILES
      // frees its handle here.
      DragFinish(drop);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT c;
      GetClientRect(hwnd, &c);
      // The fill depends on WS_EX_ACCEPTFILES, which DragAcceptFiles sets, so a window that takes
      // files paints green and any other paints pale blue.
      HBRUSH b = CreateSolidBrush((GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) ? RGB(200, 230, 200)
                                                                                          : RGB(240, 240, 250));
      FillRect(dc, &c, b);
      DeleteObject(b);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Both classes are registered once, on the first call, with the same procedure and only the class
// cursor differing. The argument is compared by pointer: IDC_CROSS gives the cross class, and
// anything else gives the arrow class.
const wchar_t* TestClass(LPCWSTR cursor = IDC_ARROW) {
  static bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"KtnDragTestWindow";
    // If either registration fails, registered stays false for every later call, and each call's
    // EXPECT_TRUE reports it.
    bool a = RegisterClassW(&wc) != 0;
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    wc.lpszClassName = L"KtnDragTestCross";
    return a && RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return cursor == IDC_CROSS ? L"KtnDragTestCross" : L"KtnDragTestWindow";
}

// The name of the cursor the display shows now.
std::string CursorName(xcb_connection_t* conn) {
  // XFixes requires its version request before its other requests on a connection. The reply is
  // fetched only to wait for it, then freed.
  xcb_xfixes_query_version_reply_t* v =
      xcb_xfixes_query_version_reply(conn, xcb_xfixes_query_version(conn, 4, 0), nullptr);
  free(v);
  xcb_xfixes_get_cursor_image_and_name_reply_t* r =
      xcb_xfixes_get_cursor_image_and_name_reply(conn, xcb_xfixes_get_cursor_image_and_name(conn), nullptr);
  // A failed request yields an empty name, which matches no expected name, so AwaitCursor and the
  // polling loops keep waiting.
  if (!r) return "";
  // The reply's name is counted, not null-terminated, so the string is built from the pointer and
  // the length.
  std::string name(xcb_xfixes_get_cursor_image_and_name_name(r),
                   static_cast<size_t>(xcb_xfixes_get_cursor_image_and_name_name_length(r)));
  free(r);
  return name;
}

bool NameIsOneOf(const std::string& name, const std::vector<std::string>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Waits a while for the display to show one of the cursors; the name it shows at last.
std::string AwaitCursor(xcb_connection_t* conn, const std::vector<std::string>& names) {
  std::string name;
  // The loop polls up to 300 times, 10 ms apart, for about three seconds. The assignment inside
  // the condition keeps the last name read, so a timeout still returns what the display showed.
  for (int i = 0; i < 300 && !NameIsOneOf(name = CursorName(conn), names); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return name;
}

class DisplayDragDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Why();
    std::string error;
    ASSERT_TRUE(ktn::ui::StartDisplayPresenter(server.Name().c_str(), &error)) << error;
    char pattern[] = "/tmp/ktn-xdnd-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a writable array and not a
    // literal.
    folder = mkdtemp(pattern);
    // The test's own connection to the same display, used to read the cursor, intern atoms and
    // play the other program.
    conn = xcb_connect(server.Name().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(conn));
    // The root window of the first screen. OtherProgram parents its source window on it.
    root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    g_dropped = &dropped;
    g_dragResult = -1;
  }
  // The globals are cleared first, so messages sent while the windows are destroyed record
  // nothing. The windows go before the presenter stops, and the xcb connection closes before the
  // server stops.
  void TearDown() override {
    g_dropped = nullptr;
    g_source = nullptr;
    g_dragFiles = nullptr;
    // Only the windows pushed onto the list are destroyed here. Children made by Child go with
    // their parents.
    for (HWND h : windows)
      if (IsWindow(h)) DestroyWindow(h);
    ktn::ui::StopDisplayPresenter();
    if (conn) xcb_disconnect(conn);
    server.Stop();
    // The folder is removed only when the test passed, so a failed run leaves its files behind.
    if (!folder.empty() && !HasFailure()) (void)std::system(("rm -rf '" + folder + "'").c_str());
  }

  HWND Top(int x, int y, int w, int h, const wchar_t* title) {
    HWND t = CreateWindowExW(0, TestClass(), title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                             nullptr, nullptr);
    windows.push_back(t);
    return t;
  }
  // Children are not added to windows. They are destroyed with their parent.
  HWND Child(HWND parent, const wchar_t* cls, int x, int y, int w, int h, DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, x, y, w, h, parent, nullptr, nullptr,
                           nullptr);
  }
  bool Viewable(HWND top) const { return server.Viewable(ktn::ui::DisplayWindowOf(top)); }
  // GetWindowRect gives screen coordinates of the outer rectangle, so dx and dy count from the
  // frame's top left. For example, a window at left 80 with dx 100 gives an x of "180".
  static std::string At(HWND hwnd, int dx, int dy) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return std::to_string(r.left + dx) + " " + std::to_string(r.top + dy);
  }
  // With only_if_exists set to 0, the atom is created if it is missing. A failed request gives 0.
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
  }

  XDisplayServer server;
  std::string folder;
  std::vector<HWND> windows;
  xcb_connection_t* conn = nullptr;
  xcb_window_t root = 0;
  Dropped dropped;
};

TEST_F(DisplayDragDropTest, FileWithChineseNameDraggedFromOneWindowOntoAnotherArrives) {
  // The name has '#', '%' and a space, which a URI list must escape, so the path arrives unchanged
  // only if escaping and unescaping both hold.
  const std::string file = folder + "/一层平面图 #1%.dwg";
  std::ofstream(file) << "0\nEOF\n";
  const std::vector<std::wstring> files = {ktn::paths::FromNative(file)};
  HWND source = Top(80, 80, 300, 200, L"图纸列表");
  HWND target = Top(600, 80, 420, 320, L"问题");
  HWND list = Child(target, TestClass(), 20, 20, 200, 150);
  // Only the child list accepts files. The test then checks that its top-level display window, and
  // not the source, carries XdndAware.
  DragAcceptFiles(list, TRUE);
  g_source = source;
  g_dragFiles = &files;
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(source) && Viewable(target); }));
  // only the window with a window that accepts files in it says so to other programs
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return server.Property(ktn::ui::DisplayWindowOf(target), "XdndAware").size() == 1; }));
  // XdndAware holds the XDND protocol version the window speaks, here 5, the same version
  // OtherProgram announces in XdndEnter.
  EXPECT_EQ(std::vector<unsigned long>{5}, server.Property(ktn::ui::DisplayWindowOf(target), "XdndAware"));
  EXPECT_TRUE(server.Property(ktn::ui::DisplayWindowOf(source), "XdndAware").empty());

  // the person presses on the source, drags across the screen and lets go over the list
  RECT lr;
  GetWindowRect(list, &lr);
  // The point is 50 and 40 pixels in from the list's outer corner. The drop point checked later is
  // in client coordinates, and the tolerance of 2 covers the WS_BORDER between the two.
  const std::string over = std::to_string(lr.left + 50) + " " + std::to_string(lr.top + 40);
  int xdotool = -1;
  std::string refusedCursor, takenCursor;
  // Each list has several names because cursor themes and the core cursor font name the same shape
  // differently.
  const std::vector<std::string> refusedNames = {"dnd-no-drop", "no-drop", "not-allowed", "circle"},
                                 takenNames = {"dnd-copy", "copy", "plus"};
  // The pointer is driven, and the cursor read, on a thread of its own, while this thread keeps
  // running the display through RunDisplayUntil.
  std::thread person([&] {
    // (the pointer shows whether the window under it would take the files)
    xdotool = server.Xdotool("mousemove " + At(source, 100, 100) + " mousedown 1 sleep 0.5 mousemove 450 200 " +
                             "sleep 0.1 mousemove 452 201");
    refusedCursor = AwaitCursor(conn, refusedNames);
    // The list is visited twice, 0.2 s apart, before the taken cursor is awaited.
    xdotool |= server.Xdotool("mousemove " + over + " sleep 0.2 mousemove " + over);
    takenCursor = AwaitCursor(conn, takenNames);
    // The xdotool statuses are OR-ed, so any nonzero status fails the one EXPECT_EQ.
    xdotool |= server.Xdotool("mouseup 1");
  });
  // Waits up to 15 s for both the end of the drag and a recorded drop.
  bool arrived = ktn::testing::RunDisplayUntil([&] { return g_dragResult >= 0 && dropped.window; }, 15000);
  person.join();
  EXPECT_EQ(0, xdotool);
  EXPECT_PRED2(NameIsOneOf, refusedCursor, refusedNames);
  EXPECT_PRED2(NameIsOneOf, takenCursor, takenNames);
  ASSERT_TRUE(arrived) << "drag ended " << g_dragResult << ", dropped on " << dropped.window;
  EXPECT_EQ(1, g_dragResult.load()) << "the source hears that its files were taken";
  EXPECT_EQ(list, dropped.window);
  EXPECT_EQ(files, dropped.files);
  EXPECT_NEAR(50, dropped.pt.x, 2);
  EXPECT_NEAR(40, dropped.pt.y, 2);
  // After the drop, the left button must read as up in the key state.
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([] { return !(GetKeyState(VK_LBUTTON) & 0x8000); })) << "the button let go is up";

  // let go over a part that takes no files: nothing arrives, the source hears so
  dropped = Dropped{};
  // The previous drag left 1 here. Resetting it lets the poll below tell when this drag ends.
  g_dragResult = -1;
  std::thread again([&] {
    // The target is 420 by 320 at (600, 80), so At(target, 380, 280) is (980, 360): inside the
    // target's frame but outside the list, which is 200 by 150 at (20, 20) in the client area.
    server.Xdotool("mousemove " + At(source, 100, 100) + " mousedown 1 sleep 0.5 mousemove 450 200 sleep 0.2 " +
                   "mousemove " + At(target, 380, 280) + " sleep 0.3 mouseup 1");
  });
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return g_dragResult >= 0; }, 15000));
  again.join();
  // Pumps messages for 200 ms with a condition that is never true, so a late WM_DROPFILES would
  // still be delivered before the check that nothing arrived.
  ktn::testing::RunDisplayUntil([] { return false; }, 200);
  EXPECT_EQ(0, g_dragResult.load());
  EXPECT_EQ(nullptr, dropped.window);

  // Escape gives the drag up: letting go over the list afterwards drops nothing
  g_dragResult = -1;
  std::thread givenUp([&] {
    // Escape is pressed while over the list, and the button is released only afterwards.
    server.Xdotool("mousemove " + At(source, 100, 100) + " mousedown 1 sleep 0.5 mousemove " + over +
                   " sleep 0.2 mousemove " + over + " sleep 0.3 key Escape sleep 0.3 mouseup 1");
  });
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return g_dragResult >= 0; }, 15000));
  givenUp.join();
  ktn::testing::RunDisplayUntil([] { return false; }, 300);
  EXPECT_EQ(0, g_dragResult.load());
  EXPECT_EQ(nullptr, dropped.window);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
}

// Another program drags on the display (written here as that program would,
// with xcb): it offers its kinds of data, moves over a window, and drops.
struct OtherProgram {
  xcb_connection_t* conn;
  // Resolves names through the fixture's Atom, on the same connection as conn.
  std::function<xcb_atom_t(const char*)> atom;
  xcb_window_t self = 0;
  // Plain bools, written on the program's thread and read only after join. finished alone is
  // atomic, because the test polls it before join.
  bool statusSeen = false, accepted = false, finishedTaken = false;
  std::atomic<bool> finished{false};  // (the test's own thread waits for it)

  // Format 32 carries five 32-bit words. With an empty event mask, the X server delivers the event
  // to the client that created the destination window.
  void Send(xcb_window_t to, const char* type, uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = to;
    e.type = atom(type);
    e.data.data32[0] = d0;
    e.data.data32[1] = d1;
    e.data.data32[2] = d2;
    e.data.data32[3] = d3;
    e.data.data32[4] = d4;
    xcb_send_event(conn, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(conn);
  }

  // Waits for a message of a kind, answering requests for the data meanwhile.
  bool Await(const char* kind, const std::string& data, const char* type) {
    auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
      xcb_generic_event_t* ev = xcb_poll_for_event(conn);
      if (!ev) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      // Clearing the top bit drops the flag X sets on events sent by another client.
      uint8_t t = ev->response_type & 0x7F;
      bool done = false;
      // The target converts XdndSelection to get the data. Only the offered type is answered with
      // data; any other target gets the property None, which refuses the conversion.
      if (t == XCB_SELECTION_REQUEST) {
        auto* r = reinterpret_cast<xcb_selection_request_event_t*>(ev);
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.requestor = r->requestor;
        n.selection = r->selection;
        n.target = r->target;
        n.time = r->time;
        n.property = XCB_NONE;
        if (r->target == atom(type)) {
          // Format 8, so the length counts bytes.
          xcb_change_property(conn, XCB_PROP_MODE_REPLACE, r->requestor, r->property, r->target, 8,
                              static_cast<uint32_t>(data.size()), data.data());
          n.property = r->property;
        }
        xcb_send_event(conn, 0, r->requestor, 0, reinterpret_cast<const char*>(&n));
        xcb_flush(conn);
      } else if (t == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(ev);
        if (m->type == atom("XdndStatus")) {
          statusSeen = true;
          // Bit 0 of the second word says whether the target would take the drop.
          accepted = m->data.data32[1] & 1;
        } else if (m->type == atom("XdndFinished")) {
          finished = true;
          finishedTaken = m->data.data32[1] & 1;
        }
        // Done only when the awaited kind arrives; any other message is still recorded.
        done = m->type == atom(kind);
      }
      free(ev);
      if (done) return true;
    }
    return false;
  }

  // Drags data of a kind over a display window to a screen point and drops it there.
  void DragAndDrop(xcb_window_t root, xcb_window_t target, int x, int y, const char* type, const std::string& data) {
    // A 1 by 1 input-only window off-screen serves as the drag source. It owns XdndSelection, so
    // the target's conversion requests come to this client.
    self = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, self, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(conn, self, atom("XdndSelection"), XCB_CURRENT_TIME);
    // The top byte of the second word is the XDND version, 5. The single type goes in the third
    // word, and bit 0 stays clear, so the target needs no XdndTypeList.
    Send(target, "XdndEnter", self, 5u << 24, atom(type), 0, 0);
    // Root coordinates are packed as x in the high 16 bits and y in the low 16 bits. For example,
    // (250, 180) gives 0x00FA00B4.
    Send(target, "XdndPosition", self, 0, (static_cast<uint32_t>(x) << 16) | static_cast<uint32_t>(y), XCB_CURRENT_TIME,
         atom("XdndActionCopy"));
    // Without an XdndStatus within 5 s, the method returns with no drop, leaving finished false.
    if (!Await("XdndStatus", data, type)) return;
    // (a careful program leaves when refused; the window must cope with a drop anyway)
    Send(target, "XdndDrop", self, 0, XCB_CURRENT_TIME, 0, 0);
    Await("XdndFinished", data, type);
    xcb_destroy_window(conn, self);
    xcb_flush(conn);
  }
};

TEST_F(DisplayDragDropTest, FilesDroppedByAnotherProgramArriveWhereAWindowTakesThem) {
  HWND target = Top(200, 150, 500, 350, L"问题");
  // Here the list takes files through WS_EX_ACCEPTFILES given at creation, not through
  // DragAcceptFiles.
  HWND list = Child(target, TestClass(), 20, 20, 240, 200, WS_EX_ACCEPTFILES);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(target); }));
  xcb_window_t x = ktn::ui::DisplayWindowOf(target);
  RECT lr;
  GetWindowRect(list, &lr);
  struct Case {
    const char* what;
    POINT at;
    const char* type;
    std::string data;
    bool acceptedWhileOver, taken;
    std::vector<std::wstring> files;
  };
  // In the second case the point is 100 to the right of and 50 below the list, still inside the
  // 500 by 350 window. In the last case the type is acceptable while over the list, but the files
  // are refused once dropped.
  const Case cases[] = {
      {"two files over the list",
       {lr.left + 30, lr.top + 30},
       "text/uri-list",
       "# two\r\nfile:///tmp/%E5%A2%99%E4%BD%93.dwg\r\nfile://localhost/tmp/b%20c.xlsx\r\n",
       true,
       true,
       {L"/tmp/墙体.dwg", L"/tmp/b c.xlsx"}},
      {"files over the frame, which takes none",
       {lr.right + 100, lr.bottom + 50},
       "text/uri-list",
       "file:///a\r\n",
       false,
       false,
       {}},
      {"text, not files, over the list", {lr.left + 30, lr.top + 30}, "text/plain", "/tmp/a.dwg", false, false, {}},
      {"a list of another machine's files",
       {lr.left + 30, lr.top + 30},
       "text/uri-list",
       "file://elsewhere.example/a.dwg\r\n",
       true,
       false,
       {}},  // known to be none only once dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dropped = Dropped{};
    // A fresh OtherProgram for each case, so its flags start false.
    OtherProgram other{conn, [this](const char* n) { return Atom(n); }};
    std::thread program([&] { other.DragAndDrop(root, x, c.at.x, c.at.y, c.type, c.data); });
    ktn::testing::RunDisplayUntil([&] { return other.finished.load(); }, 8000);
    program.join();
    // Pumps for 100 ms, so a WM_DROPFILES posted on the drop is handled before the checks.
    ktn::testing::RunDisplayUntil([] { return false; }, 100);
    EXPECT_TRUE(other.statusSeen);
    EXPECT_EQ(c.acceptedWhileOver, other.accepted) << "what the window said while over it";
    EXPECT_TRUE(other.finished);
    EXPECT_EQ(c.taken, other.finishedTaken);
    EXPECT_EQ(c.taken ? list : nullptr, dropped.window);
    EXPECT_EQ(c.files, dropped.files);
  }
}

TEST_F(DisplayDragDropTest, TheCursorOverEachControlIsTheOneItAsksFor) {
  HWND top = Top(150, 120, 460, 300, L"构件属性");
  HWND edit = Child(top, L"Edit", 20, 20, 200, 30);
  HWND button = Child(top, L"Button", 20, 80, 120, 30);
  HWND view = Child(top, TestClass(IDC_CROSS), 240, 20, 180, 200);
  // a window that draws its own frame, and may be resized by its edges
  HWND skinned = CreateWindowExW(0, TestClass(), L"", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 700, 450, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
  // The window is made directly rather than through Top, so it is added here for TearDown.
  windows.push_back(skinned);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(top) && Viewable(skinned); }));
  struct Case {
    const char* what;
    HWND over;
    int dx, dy;                      // from the window's top left corner
    std::vector<std::string> names;  // as the cursor theme names it, or the server's cursor font
  };
  // The edit box is visited again after the cross view, so the cursor must change back. The
  // right-edge and corner points lie two pixels inside the 300 by 200 window.
  const Case cases[] = {
      {"an edit box", edit, 10, 10, {"text", "xterm"}},
      {"a button", button, 10, 10, {"default", "left_ptr"}},
      {"a drawing view", view, 10, 10, {"crosshair", "cross"}},
      {"the edit box again", edit, 10, 10, {"text", "xterm"}},
      {"the right edge of a resizable window", skinned, 298, 100, {"ew-resize", "sb_h_double_arrow"}},
      {"the bottom right corner", skinned, 298, 198, {"nwse-resize", "size_fdiag", "bottom_right_corner"}},
      {"inside it", skinned, 150, 100, {"default", "left_ptr"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first move lands two pixels to the left, so the second is always a real motion ending on
    // the point, even when the pointer already rests there.
    EXPECT_EQ(0, server.Xdotool("mousemove " + At(c.over, c.dx - 2, c.dy) + " mousemove " + At(c.over, c.dx, c.dy)));
    std::string name;
    EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
      name = CursorName(conn);
      return std::find(c.names.begin(), c.names.end(), name) != c.names.end();
    })) << "shows "
        << name;
  }
}

// An icon of 16 by 16 pixels in four coloured quarters.
HICON QuarteredIcon(COLORREF a, COLORREF b, COLORREF c, COLORREF d) {
  std::vector<uint32_t> bits(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Top-left pixels take a, top-right b, bottom-left c and bottom-right d. For example, (x 3,
      // y 12) takes c.
      COLORREF col = y < 8 ? (x < 8 ? a : b) : (x < 8 ? c : d);
      // Each pixel is stored as 0x00RRGGBB, with the top byte zero.
      bits[y * 16 + x] = (GetRValue(col) << 16) | (GetGValue(col) << 8) | GetBValue(col);
    }
  HBITMAP bmp = CreateBitmap(16, 16, 1, 32, bits.data());
  HICON icon = CreateIconFromBitmap(bmp, nullptr);
  DeleteObject(bmp);
  return icon;
}

// The _NET_WM_ICON value of an icon in four quarters.
std::vector<unsigned long> QuarteredValue(COLORREF a, COLORREF b, COLORREF c, COLORREF d) {
  // Width and height come first, then 256 pixels row by row, 258 values in all.
  std::vector<unsigned long> v = {16, 16};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      COLORREF col = y < 8 ? (x < 8 ? a : b) : (x < 8 ? c : d);
      // Each pixel carries an opaque alpha of 0xFF.
      v.push_back(0xFF000000ul | (GetRValue(col) << 16) | (GetGValue(col) << 8) | GetBValue(col));
    }
  return v;
}

TEST_F(DisplayDragDropTest, TheWindowsIconIsTheWindowManagersIcon) {
  HWND top = Top(150, 120, 400, 260, L"工程量");
  HICON first = QuarteredIcon(RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 180), RGB(250, 200, 10));
  HICON second = QuarteredIcon(RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), RGB(100, 110, 120));
  ASSERT_TRUE(first && second);
  // The big icon is set before the window is shown.
  SendMessageW(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(first));
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(top); }));
  xcb_window_t x = ktn::ui::DisplayWindowOf(top);
  const auto firstValue = QuarteredValue(RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 180), RGB(250, 200, 10));
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return server.Property(x, "_NET_WM_ICON") == firstValue; }))
      << server.Property(x, "_NET_WM_ICON").size() << " items";
  // a small icon of its own comes second; a changed icon replaces the old one
  SendMessageW(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(second));
  auto both = firstValue;
  const auto secondValue = QuarteredValue(RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), RGB(100, 110, 120));
  // The expected value is the big icon followed by the small one: 516 values.
  both.insert(both.end(), secondValue.begin(), secondValue.end());
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return server.Property(x, "_NET_WM_ICON") == both; }));
  SendMessageW(top, WM_SETICON, ICON_BIG, 0);
  SendMessageW(top, WM_SETICON, ICON_SMALL, 0);
  // (the window manager may put an icon of its own in their place)
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] {
    auto v = server.Property(x, "_NET_WM_ICON");
    // Passes on an empty or too-short value, or on any icon whose first width is not 16.
    return v.size() < 2 || v[0] != 16;
  })) << "no icon of ours shown any longer";
  DestroyWindow(top);
  DestroyIcon(first);
  DestroyIcon(second);
}

}  // namespace

namespace {

// The picture of the cursor the display shows now, as _NET_WM_ICON holds one (width, height, pixels).
std::vector<unsigned long> CursorPicture(xcb_connection_t* conn) {
  CursorName(conn);  // (XFixes asked for its version)
  std::vector<unsigned long> v;
  xcb_xfixes_get_cursor_image_reply_t* r =
      xcb_xfixes_get_cursor_image_reply(conn, xcb_xfixes_get_cursor_image(conn), nullptr);
  if (!r) return v;
  // Width and height first, so the vector compares directly with QuarteredValue.
  v = {r->width, r->height};
  const uint32_t* p = xcb_xfixes_get_cursor_image_cursor_image(r);
  // Each 32-bit ARGB pixel is widened to unsigned long.
  v.insert(v.end(), p, p + xcb_xfixes_get_cursor_image_cursor_image_length(r));
  free(r);
  return v;
}

TEST_F(DisplayDragDropTest, ACursorOfItsOwnIsShownFromItsPicture) {
  // The quartered icon serves as the class cursor of its own.
  HCURSOR own = QuarteredIcon(RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 180), RGB(250, 200, 10));
  WNDCLASSW wc{};
  wc.lpfnWndProc = TestProc;
  wc.hCursor = own;
  wc.lpszClassName = L"KtnDragTestOwnCursor";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND top = Top(150, 120, 400, 260, L"拾取");
  HWND view = Child(top, L"KtnDragTestOwnCursor", 20, 20, 200, 150);
  ASSERT_TRUE(ktn::testing::RunDisplayUntil([&] { return Viewable(top); }));
  // Two moves, as in the cursor test, so the pointer truly moves onto the view.
  EXPECT_EQ(0, server.Xdotool("mousemove " + At(view, 30, 30) + " mousemove " + At(view, 32, 32)));
  const auto expected = QuarteredValue(RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 180), RGB(250, 200, 10));
  std::vector<unsigned long> shown;
  EXPECT_TRUE(ktn::testing::RunDisplayUntil([&] { return (shown = CursorPicture(conn)) == expected; }))
      << "shows a cursor of " << (shown.size() > 1 ? shown[0] : 0) << " by " << (shown.size() > 1 ? shown[1] : 0);
  DestroyWindow(top);
  // The class is unregistered after its window is destroyed, and the cursor is destroyed only
  // after that.
  UnregisterClassW(L"KtnDragTestOwnCursor", nullptr);
  DestroyCursor(own);
}

}  // namespace
