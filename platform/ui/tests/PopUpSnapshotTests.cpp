// What a person sees of pop-ups: a snapshot of a window shows its open combo
// list and its tooltip over it, a snapshot of the screen shows every window
// where it lies, and a tooltip is as wide as its widest line.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>
#include <ui/Snapshot.h>
#include <win/Clock.h>

#include "PictureFile.h"

#include <string>

namespace {

using ktntest::SnapshotFile;
using Picture = ktntest::PictureFile;

class PopUpSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        frame.CreateEx(0, nullptr, L"图层", WS_POPUP | WS_BORDER | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
  }
  void TearDown() override {
    ktn::clock::SetManual(false);
    frame.DestroyWindow();
  }
  CWnd frame;
};

TEST_F(PopUpSnapshotTest, TheOpenListOfAComboIsInTheSnapshotOfItsWindow) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 150), &frame, 1));
  for (const wchar_t* s : {L"墙体", L"门窗", L"标注"}) combo.AddString(s);
  combo.SetCurSel(0);
  CRect field;
  combo.GetWindowRect(&field);
  frame.ScreenToClient(&field);
  std::string closedFile = SnapshotFile("combo-closed.png"), openFile = SnapshotFile("combo-open.png");
  ASSERT_TRUE(ktn::ui::snapshot(frame, closedFile.c_str()));
  combo.SendMessage(CB_SHOWDROPDOWN, TRUE);
  ASSERT_TRUE(ktn::ui::snapshot(frame, openFile.c_str()));
  Picture closed(closedFile), open(openFile);
  ASSERT_TRUE(closed.Loaded() && open.Loaded());
  // the first row of the open list shows the chosen item highlighted, just below the field
  int x = field.left + 100, y = field.bottom + 6;
  POINT frameOrigin{0, 0};
  ::ClientToScreen(frame, &frameOrigin);
  CRect fr;
  frame.GetWindowRect(&fr);
  int px = x + frameOrigin.x - fr.left, py = y + frameOrigin.y - fr.top;  // the window's picture has its border
  EXPECT_EQ(open.At(px, py), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(closed.At(px, py), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ktn::ui::ScreenPixel(POINT{x + frameOrigin.x, y + frameOrigin.y}), GetSysColor(COLOR_HIGHLIGHT));
  combo.SendMessage(CB_SHOWDROPDOWN, FALSE);
}

TEST_F(PopUpSnapshotTest, ATooltipIsAsWideAsItsWidestLineAndShowsOverItsOwner) {
  ktn::clock::SetManual(true);
  CStatic tool;
  ASSERT_TRUE(tool.Create(L"图层", WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 110, 40), &frame, 2));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&frame));
  const wchar_t* text = L"关闭\n关闭图层中的全部实体";
  tip.AddTool(&tool, text);
  tip.SetMaxTipWidth(400);
  POINT over = ktn::ui::ScreenPoint(tool, 20, 10);
  SetCursorPos(over.x, over.y);
  MSG m{tool.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20, 10), 0, over};
  tip.RelayEvent(&m);
  ktn::clock::Advance(1000);
  ktn::ui::PumpMessages();
  ASSERT_TRUE(tip.IsWindowVisible());
  CRect tr;
  tip.GetWindowRect(&tr);
  // the widest line's width, measured as the tooltip measures it, and not the 400 allowed
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE line{};
  const wchar_t* longLine = L"关闭图层中的全部实体";
  GetTextExtentPoint32W(dc, longLine, static_cast<int>(wcslen(longLine)), &line);
  DeleteDC(dc);
  EXPECT_GE(tr.Width(), line.cx);
  EXPECT_LE(tr.Width(), line.cx + 12);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), frame.m_hWnd);

  std::string file = SnapshotFile("tooltip.png");
  ASSERT_TRUE(ktn::ui::snapshot(frame, file.c_str()));
  Picture pic(file);
  ASSERT_TRUE(pic.Loaded());
  CRect fr;
  frame.GetWindowRect(&fr);
  // just inside the tooltip's frame, where no text is drawn: the tooltip's background
  EXPECT_EQ(pic.At(tr.right - 2 - fr.left, tr.bottom - 2 - fr.top), GetSysColor(COLOR_INFOBK));
}

TEST_F(PopUpSnapshotTest, TheScreenShowsEveryWindowWhereItLiesTheUpperOverTheLower) {
  struct Red : CWnd {
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      if (msg != WM_PAINT) return CWnd::WindowProc(msg, w, l);
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      RECT r;
      ::GetClientRect(m_hWnd, &r);
      FillRect(dc, &r, red);
      DeleteObject(red);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
  } upper;
  ASSERT_TRUE(upper.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(300, 250, 500, 400), nullptr, 0));
  std::string file = SnapshotFile("screen.png");
  ASSERT_TRUE(ktn::ui::snapshotScreen(file.c_str()));
  Picture pic(file);
  ASSERT_TRUE(pic.Loaded());
  EXPECT_EQ(pic.Size().cx, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(pic.Size().cy, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(pic.At(350, 280), RGB(255, 0, 0));             // where the two overlap, the upper
  EXPECT_NE(pic.At(150, 150), RGB(255, 0, 0));             // the lower alone
  EXPECT_EQ(pic.At(5, 5), GetSysColor(COLOR_BACKGROUND));  // no window: the desktop
  upper.DestroyWindow();
}

}  // namespace
