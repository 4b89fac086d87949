// Common controls as the suite relies on them: scroll bar clamping, radio
// groups, edit notifications and undo, messages between threads.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>

#include <atomic>
#include <thread>

namespace {

// Each test gets a fresh visible popup, made in SetUp and destroyed in TearDown, to parent its
// controls.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(900, 500, 1200, 700), nullptr, 0));
  }
  void TearDown() override { host.DestroyWindow(); }
  CWnd host;
};

// With range 0..100 and page 20 the top position is 100 - 20 + 1 = 81, so 95 comes back as 81. A
// position below nMin becomes nMin. A page wider than the range is cut to the range's size, 100 -
// 0 + 1 = 101.
TEST_F(ControlsTest, ScrollBarsClampThePositionToTheRangeLessThePage) {
  CScrollBar bar;
  ASSERT_TRUE(bar.Create(SBS_HORZ | WS_VISIBLE, CRect(0, 0, 200, 17), &host, 1));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 95, 0};
  bar.SetScrollInfo(&si);
  EXPECT_EQ(bar.GetScrollPos(), 81);  // 100 - 20 + 1
  bar.SetScrollPos(-5);
  EXPECT_EQ(bar.GetScrollPos(), 0);
  // Only SIF_PAGE is in the mask, so the range 0..100 stays and the page of 500 is measured
  // against it.
  si = SCROLLINFO{sizeof si, SIF_PAGE, 0, 0, 500, 0, 0};
  bar.SetScrollInfo(&si);
  SCROLLINFO out{sizeof out};
  bar.GetScrollInfo(&out, SIF_ALL);
  EXPECT_EQ(out.nPage, 101u);  // a page never exceeds the range
}

// Neither button has WS_GROUP, so both are one group and a click on b unchecks a. Pumping after
// each Click delivers the input before the check is read.
TEST_F(ControlsTest, AutoRadioButtonsUncheckTheirSiblings) {
  CButton a, b;
  ASSERT_TRUE(a.Create(L"甲", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(0, 0, 80, 20), &host, 1));
  ASSERT_TRUE(b.Create(L"乙", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(0, 30, 80, 50), &host, 2));
  ktn::ui::Click(ktn::ui::ScreenPoint(a, 5, 5));
  ktn::ui::PumpMessages();
  EXPECT_EQ(a.GetCheck(), BST_CHECKED);
  ktn::ui::Click(ktn::ui::ScreenPoint(b, 5, 5));
  ktn::ui::PumpMessages();
  EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(b.GetCheck(), BST_CHECKED);
}

// The limit counts characters: "abc" and the next two fit, and the sixth is refused. ReplaceSel
// with TRUE records the change, so Undo restores the three letters it replaced.
TEST_F(ControlsTest, EditBoxesLimitTypingAndUndoTheLastChange) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 0, 150, 20), &host, 3));
  edit.SetLimitText(5);
  edit.SetFocus();
  ktn::ui::TypeText(L"abc中文字");
  ktn::ui::PumpMessages();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, L"abc中文");
  edit.SetSel(0, 3);
  edit.ReplaceSel(L"X", TRUE);
  edit.GetWindowText(text);
  EXPECT_EQ(text, L"X中文");
  EXPECT_TRUE(edit.Undo());
  edit.GetWindowText(text);
  EXPECT_EQ(text, L"abc中文");
}

// A start of -1 drops the selection, but another start outside the text, such as -5 here, is taken
// as the text's end, 4. The pair (4, 1) comes back ordered as 1..4, and "X" then replaces it,
// leaving two characters.
TEST_F(ControlsTest, SelectionStartsOutsideTheTextStandForItsEnd) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 0, 150, 20), &host, 5));
  edit.SetWindowText(L"墙体ab");
  edit.SendMessage(EM_SETSEL, static_cast<WPARAM>(-5), 1);  // a negative start other than -1
  int a = -1, b = -1;
  edit.GetSel(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
  edit.ReplaceSel(L"X");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, L"墙X");
  // Both 9 and -3 fall outside the two-character text and are taken as its end, 2.
  edit.SetSel(9, -3);  // both past the text
  edit.GetSel(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  edit.SetSel(-1, 0);  // -1 drops the selection, keeping the caret
  edit.GetSel(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}

// The measured width of "01234", plus 1, is the x of the boundary after "4", so the caret lands at
// index 5 and "-" goes there. The drag from x 1 to x 140 of the 150-wide edit then covers all
// eleven characters.
TEST_F(ControlsTest, ClickingPlacesTheCaretAndDraggingSelects) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 0, 150, 20), &host, 4));
  edit.SetWindowText(L"0123456789");
  HDC dc = ::GetDC(edit);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE five{};
  GetTextExtentPoint32W(dc, L"01234", 5, &five);
  ::ReleaseDC(edit, dc);
  ktn::ui::Click(ktn::ui::ScreenPoint(edit, 1 + five.cx, 5));  // between "4" and "5"
  ktn::ui::TypeText(L"-");
  ktn::ui::PumpMessages();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, L"01234-56789");
  CPoint from = ktn::ui::ScreenPoint(edit, 1, 5), to = ktn::ui::ScreenPoint(edit, 140, 5);
  ktn::ui::MouseDown(from);
  ktn::ui::MouseMove(to);
  ktn::ui::MouseUp(to);
  ktn::ui::PumpMessages();
  int a = -1, b = -1;
  edit.GetSel(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 11);
}

// Parent is a window of its own so that its OnCommand override can keep each notification code,
// the high word of wParam, in arrival order.
TEST_F(ControlsTest, ComboBoxesOpenTheirListAndTakeTheClickedItem) {
  struct Parent : CWnd {
    std::vector<UINT> codes;
    BOOL OnCommand(WPARAM w, LPARAM) override {
      codes.push_back(HIWORD(w));
      return TRUE;
    }
  } parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(500, 100, 800, 400), nullptr, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 34), &parent, 7));
  combo.AddString(L"红");
  combo.AddString(L"绿");
  combo.AddString(L"蓝");
  ktn::ui::Click(ktn::ui::ScreenPoint(combo, 20, 10));
  ktn::ui::PumpMessages();
  ASSERT_TRUE(combo.SendMessage(CB_GETDROPPEDSTATE));
  CRect box;
  combo.GetWindowRect(&box);
  HDC mem = CreateCompatibleDC(nullptr);
  SelectObject(mem, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW tm;
  GetTextMetricsW(mem, &tm);
  DeleteDC(mem);
  int row = tm.tmHeight + 2;                                              // the list's row height
  // The open list starts one pixel below the combo, and skipping one row and half the next hits
  // the middle of the second. With a 13-pixel font a row is 15, so the click is 1 + 15 + 7 = 23
  // pixels below and selects index 1.
  ktn::ui::Click(CPoint(box.left + 20, box.bottom + 1 + row + row / 2));  // the second row of the open list
  ktn::ui::PumpMessages();
  EXPECT_FALSE(combo.SendMessage(CB_GETDROPPEDSTATE));
  EXPECT_EQ(combo.GetCurSel(), 1);
  CString text;
  combo.GetWindowText(text);
  EXPECT_EQ(text, L"绿");
  EXPECT_EQ(parent.codes, (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  parent.DestroyWindow();
}

// WindowProc runs on this thread, which made w. The worker's send gets back the first increment of
// sent plus 100, which is 101.
TEST_F(ControlsTest, OtherThreadsSendAndPostToTheWindowsThread) {
  struct Counter : CWnd {
    std::atomic<int> sent{0}, posted{0};
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == WM_USER + 1) return ++sent + 100;
      if (m == WM_USER + 2) ++posted;
      return CWnd::WindowProc(m, w, l);
    }
  } w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  HWND h = w.m_hWnd;
  std::thread worker([&] {
    PostMessageW(h, WM_USER + 2, 0, 0);
    answer = SendMessageW(h, WM_USER + 1, 0, 0);  // waits until this thread's loop runs it
    done = true;
  });
  // PeekMessage runs the worker's sent message while it looks, and WaitMessage sleeps until more
  // comes. The loop ends once SendMessage has returned in the worker.
  while (!done) {
    MSG m;
    if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&m);
    else
      WaitMessage();
  }
  worker.join();
  // The posted message may still be queued after the sent one was answered, so the queue is pumped
  // before posted is read.
  ktn::ui::PumpMessages();
  EXPECT_EQ(answer.load(), 101);
  EXPECT_EQ(w.sent.load(), 1);
  EXPECT_EQ(w.posted.load(), 1);
  w.DestroyWindow();
}

// The toast lacks WS_VISIBLE, so the first AnimateWindow is what shows it, and a second show
// animation fails once it is visible. A window without WS_EX_LAYERED refuses layered attributes.
TEST(WindowEffects, LayeredAttributesAreKeptAndAnimationsShowOrHide) {
  CWnd toast;
  ASSERT_TRUE(
      toast.CreateEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, nullptr, L"提示", WS_POPUP, CRect(0, 0, 200, 80), nullptr, 0));
  ASSERT_TRUE(SetLayeredWindowAttributes(toast, RGB(1, 2, 3), 200, LWA_ALPHA | LWA_COLORKEY));
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(toast, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(1, 2, 3));
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA | LWA_COLORKEY));
  EXPECT_TRUE(AnimateWindow(toast, 200, AW_SLIDE | AW_VER_NEGATIVE));
  EXPECT_TRUE(toast.IsWindowVisible());
  EXPECT_FALSE(AnimateWindow(toast, 200, AW_SLIDE));  // already shown
  EXPECT_TRUE(AnimateWindow(toast, 200, AW_HIDE | AW_BLEND));
  EXPECT_FALSE(toast.IsWindowVisible());
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));  // not a layered window
  plain.DestroyWindow();
  toast.DestroyWindow();
}

}  // namespace
