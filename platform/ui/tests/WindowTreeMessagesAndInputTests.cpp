// The window tree, sent and posted messages, sizing limits and input as the
// suite relies on them.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// A window that keeps a log: every message it receives, the client points of its left-button
// presses, its mouse-leave count and the size of its last resize.
struct Recorder : CWnd {
  std::vector<UINT> seen;
  std::vector<CPoint> downs;
  int leaves = 0;
  int sizes = 0;
  CSize lastSize;
  // Each message is logged before the base class dispatches it, so the log also shows messages
  // that the handlers consume.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    seen.push_back(m);
    return CWnd::WindowProc(m, w, l);
  }
  // The base handler is not called; each press only adds its client-coordinate point.
  void OnLButtonDown(UINT, CPoint p) override { downs.push_back(p); }
  void OnMouseLeave() override { ++leaves; }
  void OnSize(UINT t, int cx, int cy) override {
    ++sizes;
    lastSize = CSize(cx, cy);
    CWnd::OnSize(t, cx, cy);
  }
};

TEST(WindowTree, ChildrenKeepCreationOrderAndDieWithTheirParent) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"top", WS_OVERLAPPEDWINDOW, CRect(10, 10, 310, 210), nullptr, 0));
  CWnd a, b;
  ASSERT_TRUE(a.Create(nullptr, L"a", WS_VISIBLE, CRect(0, 0, 10, 10), &top, 11));
  ASSERT_TRUE(b.Create(nullptr, L"b", WS_VISIBLE, CRect(0, 0, 10, 10), &top, 12));
  // GW_CHILD returns the first child and GW_HWNDNEXT the one after it, so the child created first
  // comes first.
  EXPECT_EQ(::GetWindow(top, GW_CHILD), a.m_hWnd);
  EXPECT_EQ(::GetWindow(a, GW_HWNDNEXT), b.m_hWnd);
  // GetDlgItem looks a child up by the ID given to Create, here 12.
  EXPECT_EQ(::GetDlgItem(top, 12), b.m_hWnd);
  HWND ha = a.m_hWnd;
  top.DestroyWindow();
  // Destroying the parent destroys its children as well.
  EXPECT_FALSE(::IsWindow(ha));
  EXPECT_EQ(a.m_hWnd, nullptr);  // the object let go of its handle
}

// The given windows in the order they stand among the top-level windows, topmost first; the
// windows a process keeps of its own (the taskbar's, say) are passed over.
std::vector<HWND> TopLevelOrderOf(std::initializer_list<HWND> ours) {
  // The walk starts at the topmost window and follows GW_HWNDNEXT until it reaches nullptr, so
  // windows of the process that are not in the list do not change the result.
  std::vector<HWND> order;
  for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (std::find(ours.begin(), ours.end(), h) != ours.end()) order.push_back(h);
  return order;
}

TEST(WindowTree, SetParentMovesAWindowBetweenTheTopLevelAndAParent) {
  CWnd top, child;
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(child.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  using Order = std::vector<HWND>;
  // The window created later lies above the earlier one, so it is listed first.
  EXPECT_EQ(TopLevelOrderOf({top, child}), (Order{child, top}));
  // SetParent returns the previous parent, which is nullptr for a top-level window.
  EXPECT_EQ(::SetParent(child, top), nullptr);
  EXPECT_EQ(::GetWindow(top, GW_CHILD), child.m_hWnd);
  EXPECT_EQ(TopLevelOrderOf({top, child}), (Order{top})) << "no longer among the top-level windows";
  EXPECT_EQ(::SetParent(child, nullptr), top.m_hWnd);
  EXPECT_EQ(::GetWindow(top, GW_CHILD), nullptr);
  EXPECT_EQ(TopLevelOrderOf({top, child}), (Order{child, top})) << "back among them, above the other";
  child.DestroyWindow();
  top.DestroyWindow();
}

TEST(WindowTree, TheWalkThroughTheTopLevelWindowsFollowsTheirZOrderTopMostFirst) {
  CWnd above, older, newer;
  // A WS_EX_TOPMOST window stays above all the others, while the two ordinary windows are ordered
  // newest first.
  ASSERT_TRUE(above.CreateEx(WS_EX_TOPMOST, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_TRUE(older.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_TRUE(newer.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_EQ(::GetTopWindow(nullptr), above.m_hWnd);
  EXPECT_EQ(TopLevelOrderOf({above, older, newer}), (std::vector<HWND>{above, newer, older}));
  // Above the newer window lies a top-most one (the tray's, it may be, if not this test's).
  HWND previous = ::GetWindow(newer, GW_HWNDPREV);
  EXPECT_TRUE(previous && (::GetWindowLongW(previous, GWL_EXSTYLE) & WS_EX_TOPMOST));
  // GW_HWNDFIRST from any top-level window gives the first window of that level, the same as
  // GetTopWindow(nullptr).
  EXPECT_EQ(::GetWindow(older, GW_HWNDFIRST), ::GetTopWindow(nullptr));
  for (CWnd* w : {&above, &older, &newer}) w->DestroyWindow();
}

TEST(WindowTree, FromHandleWrapsAWindowOnceUntilAnObjectTakesItOver) {
  HWND h = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  // FromHandlePermanent finds only an object that owns the handle; a window created by the raw API
  // has none.
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  CWnd* temporary = CWnd::FromHandle(h);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hWnd, h);
  EXPECT_EQ(CWnd::FromHandle(h), temporary) << "one object per window";
  CWnd owner;
  // Once the window is attached, the owning object is returned in place of the temporary one.
  ASSERT_TRUE(owner.Attach(h));
  EXPECT_EQ(CWnd::FromHandle(h), &owner);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), &owner);
  // After Detach the handle has no owner, so FromHandle makes a new temporary object.
  EXPECT_EQ(owner.Detach(), h);
  CWnd* again = CWnd::FromHandle(h);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, &owner);
  EXPECT_EQ(again->m_hWnd, h);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  ::DestroyWindow(h);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

TEST(WindowTree, PropertiesAreFoundByNameWithoutRegardToCase) {
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // The integers stand as property values only; nothing is done with them as handles.
  auto h = [](uintptr_t v) { return reinterpret_cast<HANDLE>(v); };
  EXPECT_TRUE(::SetPropW(w, L"Layer", h(1)));
  EXPECT_TRUE(::SetPropW(w, L"LAYER", h(2)));  // the same property
  // An integer key made with MAKEINTRESOURCEW is a property of its own, separate from any name.
  EXPECT_TRUE(::SetPropW(w, MAKEINTRESOURCEW(7), h(3)));
  EXPECT_EQ(::GetPropW(w, L"layer"), h(2));
  EXPECT_EQ(::GetPropW(w, MAKEINTRESOURCEW(7)), h(3));
  EXPECT_EQ(::GetPropW(w, L"other"), nullptr);
  // RemovePropW returns the value it removed; removing the same name again returns nullptr.
  EXPECT_EQ(::RemovePropW(w, L"Layer"), h(2));
  EXPECT_EQ(::GetPropW(w, L"Layer"), nullptr);
  EXPECT_EQ(::RemovePropW(w, L"Layer"), nullptr);
  EXPECT_EQ(::GetPropW(w, MAKEINTRESOURCEW(7)), h(3)) << "other properties stay";
  HWND gone = w.m_hWnd;
  w.DestroyWindow();
  // A destroyed window takes no new properties and keeps none of its old ones.
  EXPECT_FALSE(::SetPropW(gone, L"Layer", h(1)));
  EXPECT_EQ(::GetPropW(gone, MAKEINTRESOURCEW(7)), nullptr);
}

TEST(WindowTree, ZOrderFollowsSetWindowPosAmongSiblings) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  CWnd a, b, c;
  // All three children share ID 1; nothing in this test looks them up by ID.
  for (CWnd* w : {&a, &b, &c}) ASSERT_TRUE(w->Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 10, 10), &top, 1));
  // The order was a, b, c; sending a to the bottom gives b, c, a.
  a.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(::GetWindow(top, GW_CHILD), b.m_hWnd);
  EXPECT_EQ(::GetWindow(c, GW_HWNDNEXT), a.m_hWnd);
  // Bringing c to the top gives c, b, a.
  c.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(::GetWindow(top, GW_CHILD), c.m_hWnd);
  // Placing b after a, the last sibling, gives c, a, b.
  b.SetWindowPos(&a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // after a: at the bottom
  EXPECT_EQ(::GetWindow(c, GW_HWNDLAST), b.m_hWnd);
  top.DestroyWindow();
}

TEST(WindowTree, TheScreenHasAWorkAreaAboveTheTaskbar) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // The work area ends 40 pixels above the bottom of the screen; with a screen 768 pixels high,
  // that is at 728.
  EXPECT_EQ(work.bottom, GetSystemMetrics(SM_CYSCREEN) - 40);
  MONITORINFO mi{sizeof mi};
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{5, 5}, MONITOR_DEFAULTTONEAREST), &mi));
  EXPECT_TRUE(EqualRect(&mi.rcWork, &work));
  // No monitor covers (-50, -50), so with MONITOR_DEFAULTTONULL the look-up returns nullptr.
  EXPECT_EQ(MonitorFromPoint(POINT{-50, -50}, MONITOR_DEFAULTTONULL), nullptr);
}

TEST(WindowTree, ClientAreaExcludesTheFrame) {
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"framed", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  CRect c;
  w.GetClientRect(&c);
  // The client width loses one sizing frame on each side; the height also loses the caption, since
  // the window has no menu.
  EXPECT_EQ(c.Width(), 300 - 2 * GetSystemMetrics(SM_CXSIZEFRAME));
  EXPECT_EQ(c.Height(), 200 - 2 * GetSystemMetrics(SM_CYSIZEFRAME) - GetSystemMetrics(SM_CYCAPTION));
  w.DestroyWindow();
}

TEST(Messages, PostedMessagesWaitForTheLoopSentOnesRunAtOnce) {
  Recorder r;
  ASSERT_TRUE(r.CreateEx(0, nullptr, L"r", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  // The messages from creating the window are dropped so that only the two below are counted.
  r.seen.clear();
  r.PostMessage(WM_USER + 5);
  r.SendMessage(WM_USER + 6);
  // SendMessage calls WindowProc at once, while the posted message waits in the queue until it is
  // pumped.
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(r.seen[0], WM_USER + 6u);
  ktn::ui::PumpMessages();
  EXPECT_NE(std::find(r.seen.begin(), r.seen.end(), WM_USER + 5u), r.seen.end());
  r.DestroyWindow();
}

TEST(Messages, RegisteredNamesGiveOneMessageWhateverTheirCase) {
  UINT a = RegisterWindowMessageW(L"KtnTestRefresh");
  // Registered messages are numbered from 0xC000 up, and a name gives the same number however it
  // is cased.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageW(L"KTNTESTREFRESH"), a);
  EXPECT_EQ(RegisterWindowMessageW(L"ktntestrefresh"), a);
  UINT b = RegisterWindowMessageW(L"KtnTestReload");
  EXPECT_GE(b, 0xC000u);
  EXPECT_NE(b, a);
}

TEST(Messages, QuitEndsTheLoopWithItsCode) {
  PostQuitMessage(7);
  MSG m;
  // GetMessageW returns FALSE when it retrieves WM_QUIT, and that message's wParam carries the
  // code passed to PostQuitMessage.
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 7u);
}

TEST(Sizing, ThickFrameWindowsHonourTheMinimumTrackingSize) {
  struct MinSized : CWnd {
    // Asking for 100×100 below is raised to this 200×150 minimum; WS_OVERLAPPEDWINDOW includes the
    // thick frame.
    void OnGetMinMaxInfo(MINMAXINFO* mmi) override { mmi->ptMinTrackSize = {200, 150}; }
  } w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"min", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  w.SetWindowPos(nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  CRect r;
  w.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 200);
  EXPECT_EQ(r.Height(), 150);
  w.DestroyWindow();
}

TEST(Input, ClicksGoToTheChildUnderTheMouseInClientCoordinates) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
  Recorder child;
  ASSERT_TRUE(child.Create(nullptr, L"c", WS_VISIBLE, CRect(20, 30, 120, 80), &top, 1));
  // The frameless popup's client area begins at screen (100,100) and the child at (20,30) within
  // it, so the point (125,140) is (5,10) in the child.
  ktn::ui::Click(CPoint(100 + 25, 100 + 40));
  ktn::ui::PumpMessages();
  ASSERT_EQ(child.downs.size(), 1u);
  EXPECT_EQ(child.downs[0], CPoint(5, 10));
  top.DestroyWindow();
}

TEST(Input, CaptureKeepsTheMouseAndLeaveTrackingReports) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
  Recorder a;
  ASSERT_TRUE(a.Create(nullptr, L"a", WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
  // The pointer is moved over a first, because TME_LEAVE reports leaving only a window that is
  // under the pointer.
  ktn::ui::MouseMove(CPoint(50, 50));
  ktn::ui::PumpMessages();
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a.m_hWnd, 0};
  ASSERT_TRUE(TrackMouseEvent(&t));
  // (200,200) lies outside a, which covers (0,0)–(100,100), but still inside top.
  ktn::ui::MouseMove(CPoint(200, 200));
  ktn::ui::PumpMessages();
  EXPECT_EQ(a.leaves, 1);
  a.SetCapture();
  // With a holding the capture, the press goes to a; a sits at the screen origin, so its client
  // coordinates equal screen coordinates.
  ktn::ui::MouseDown(CPoint(250, 250));
  ktn::ui::PumpMessages();
  ASSERT_EQ(a.downs.size(), 1u);
  EXPECT_EQ(a.downs[0], CPoint(250, 250));  // outside, yet delivered to the capture
  ReleaseCapture();
  top.DestroyWindow();
}

TEST(Input, DisabledWindowsBeepInsteadOfTakingClicks) {
  Recorder w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"w", WS_POPUP | WS_VISIBLE, CRect(500, 500, 600, 600), nullptr, 0));
  w.EnableWindow(FALSE);
  // The count is taken before the click, so only the beep the click causes is measured.
  int beeps = ktn::ui::BeepCount();
  ktn::ui::Click(CPoint(550, 550));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(w.downs.empty());
  EXPECT_EQ(ktn::ui::BeepCount(), beeps + 1);
  w.DestroyWindow();
}

TEST(Input, AClippedCursorStaysInsideItsRectangle) {
  POINT before;
  ::GetCursorPos(&before);
  const RECT clip{100, 100, 200, 150};
  ::SetCursorPos(10, 10);
  ASSERT_TRUE(::ClipCursor(&clip));
  POINT p;
  ::GetCursorPos(&p);
  EXPECT_EQ(CPoint(p), CPoint(100, 100)) << "the cursor moves into the rectangle at once";
  ::SetCursorPos(500, 120);
  ::GetCursorPos(&p);
  // The rectangle's right edge is exclusive, so x = 500 is clamped to 199, while y = 120 is
  // already inside.
  EXPECT_EQ(CPoint(p), CPoint(199, 120));
  ktn::ui::MouseMove(POINT{150, 400});
  ktn::ui::PumpMessages();
  ::GetCursorPos(&p);
  // The bottom edge is exclusive as well, so y = 400 becomes 149.
  EXPECT_EQ(CPoint(p), CPoint(150, 149)) << "mouse input too";
  RECT r;
  ASSERT_TRUE(::GetClipCursor(&r));
  EXPECT_EQ(CRect(r), CRect(clip));
  // Removing the clip lets the cursor reach (500,400), and GetClipCursor then reports the whole
  // screen.
  ASSERT_TRUE(::ClipCursor(nullptr));
  ::SetCursorPos(500, 400);
  ::GetCursorPos(&p);
  EXPECT_EQ(CPoint(p), CPoint(500, 400));
  ASSERT_TRUE(::GetClipCursor(&r));
  EXPECT_EQ(CRect(r), CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
  ::SetCursorPos(before.x, before.y);
}

}  // namespace
