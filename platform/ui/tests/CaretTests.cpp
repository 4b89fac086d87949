// The thread's caret: the edit control keeps it where it draws its caret
// while it has the focus, and lets it go when the focus leaves.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>
#include <ui/Input.h>

#include <thread>

namespace {

class CaretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(900, 500, 1200, 700), nullptr, 0));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 32), &host, 1));
    ASSERT_TRUE(other.Create(WS_VISIBLE | WS_BORDER, CRect(10, 40, 200, 62), &host, 2));
  }
  void TearDown() override { host.DestroyWindow(); }

  static POINT CaretNow(CWnd& w) {
    w.UpdateWindow();
    POINT p{-1, -1};
    EXPECT_TRUE(GetCaretPos(&p));
    return p;
  }

  CWnd host;
  CEdit edit, other;
};

TEST_F(CaretTest, TheFocusedEditKeepsTheCaretWhereItTypes) {
  POINT none;
  EXPECT_FALSE(GetCaretPos(&none)) << "no caret before a control takes the focus";
  edit.SetFocus();
  POINT start = CaretNow(edit);
  ktn::ui::TypeText(L"ab");
  ktn::ui::PumpMessages();
  POINT typed = CaretNow(edit);
  EXPECT_GT(typed.x, start.x);
  EXPECT_EQ(typed.y, start.y);
  ktn::ui::PumpMessages();
  // the focus moves on: the caret is the other edit's, at its start
  other.SetFocus();
  POINT there = CaretNow(other);
  EXPECT_EQ(there.x, start.x);
  ::SetFocus(nullptr);
  EXPECT_FALSE(GetCaretPos(&none)) << "the caret went with the focus";
}

TEST_F(CaretTest, EachThreadHasItsOwn) {
  edit.SetFocus();
  CaretNow(edit);
  bool otherHas = true;
  std::thread([&] {
    POINT p;
    otherHas = GetCaretPos(&p) || SetCaretPos(1, 1) || DestroyCaret();
  }).join();
  EXPECT_FALSE(otherHas);
  POINT p;
  EXPECT_TRUE(GetCaretPos(&p));
}

}  // namespace
