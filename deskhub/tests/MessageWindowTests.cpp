#include "messages/DlgMsgBox.h"
#include "messages/DlgNotifyBox.h"
#include "messages/MessageKind.h"
#include "messages/MsgMananger.h"

#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>
#include <ui/WinUser.h>
#include <win/Clock.h>

#include <gtest/gtest.h>

namespace {

class ToastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ktn::clock::SetManual(true);
    CMsgMananger::GetInstance()->ResetForTest();
  }
  void TearDown() override {
    CMsgMananger::GetInstance()->ResetForTest();
    ktn::ui::PumpMessages();
    ktn::clock::SetManual(false);
  }
  static void Pass(DWORD ms, DWORD step = 100) {
    for (DWORD t = 0; t < ms; t += step) {
      ktn::clock::Advance(step);
      ktn::ui::PumpMessages();
    }
  }
  static CDlgNotifyBox* Open() { return CMsgMananger::GetInstance()->GetOpenBox(); }
  static CString OpenText() { return Open() ? Open()->GetMessageText() : CString(L"(none)"); }
};

TEST_F(ToastTest, AToastFadesInAtTheCornerAndShowsItsTextPlainly) {
  CMsgMananger::GetInstance()->ShowText(L"第一条消息");
  CDlgNotifyBox* box = Open();
  ASSERT_NE(box, nullptr);
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  CRect r;
  box->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(work.right - 300, work.bottom - 200, work.right, work.bottom));
  EXPECT_TRUE(box->GetExStyle() & WS_EX_LAYERED);
  EXPECT_EQ(box->GetAlpha(), 55);
  Pass(1000);
  EXPECT_EQ(box->GetAlpha(), 255);  // 55, 75, ... 255: eleven ticks
  Pass(100);
  EXPECT_EQ(box->GetAlpha(), 255);
  HWND h = box->GetSafeHwnd();
  EXPECT_EQ(ktn::ui::PixelOf(h, 150, 10), MessageKind::kCaptionColour);
  EXPECT_EQ(ktn::ui::PixelOf(h, 40, 50), MessageKind::PlainColour(MessageKind::kInformation));
  EXPECT_EQ(ktn::ui::PixelOf(h, 150, 185), MessageKind::kBodyColour);
  EXPECT_EQ(ktn::ui::PixelOf(h, 299, 100), MessageKind::kCaptionColour);
  ktn::ui::snapshot(h, (std::string(::testing::TempDir()) + "/deskhub-toast.png").c_str());
}

TEST_F(ToastTest, ToastsComeOneAtATimeInArrivalOrder) {
  CMsgMananger::GetInstance()->ShowText(L"一");
  CMsgMananger::GetInstance()->ShowText(L"二");
  CMsgMananger::GetInstance()->ShowText(L"三");
  EXPECT_EQ(OpenText(), CString(L"一"));
  EXPECT_EQ(CMsgMananger::GetInstance()->GetWaitingCount(), 2u);
  // Fading in, then ten seconds.
  Pass(1100 + 9000, 100);
  EXPECT_EQ(OpenText(), CString(L"一"));
  Pass(1100, 100);
  EXPECT_EQ(OpenText(), CString(L"二"));
  // The close button shows the next one at once.
  Open()->SendMessage(WM_COMMAND, CDlgNotifyBox::kCloseId, 0);
  ktn::ui::PumpMessages();
  EXPECT_EQ(OpenText(), CString(L"三"));
  Open()->SendMessage(WM_COMMAND, CDlgNotifyBox::kCloseId, 0);
  ktn::ui::PumpMessages();
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(ToastTest, TheMouseOnAToastKeepsItAndLeavingStartsTheTenSecondsAgain) {
  CMsgMananger::GetInstance()->ShowText(L"停留");
  CDlgNotifyBox* box = Open();
  Pass(1200);
  EXPECT_EQ(box->GetAlpha(), 255);
  CRect r;
  box->GetWindowRect(&r);
  ktn::ui::MouseMove(CPoint(r.left + 150, r.top + 120));
  Pass(100, 10);
  Pass(30000, 500);
  ASSERT_EQ(Open(), box);
  ktn::ui::MouseMove(CPoint(r.left - 200, r.top - 200));
  Pass(200, 10);
  EXPECT_EQ(box->GetSecondsLeft(), 10);
  Pass(9000, 500);
  EXPECT_EQ(Open(), box);
  Pass(1500, 500);
  EXPECT_EQ(Open(), nullptr);
  // Still fading in: the mouse makes it opaque at once.
  CMsgMananger::GetInstance()->ShowText(L"淡入");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Open()->GetAlpha(), 55);
  ktn::ui::MouseMove(CPoint(r.left + 100, r.top + 100));
  Pass(20, 10);
  EXPECT_EQ(Open()->GetAlpha(), 255);
}

TEST_F(ToastTest, TheWaitingTextsAreBoundedAndDroppedWhenTheFrameCloses) {
  for (int i = 0; i < 40; ++i) {
    CString text;
    text.Format(L"消息 %d", i);
    CMsgMananger::GetInstance()->ShowText(text);
  }
  EXPECT_EQ(OpenText(), CString(L"消息 0"));
  EXPECT_EQ(CMsgMananger::GetInstance()->GetWaitingCount(), CMsgMananger::kMaxWaiting);
  Open()->SendMessage(WM_COMMAND, CDlgNotifyBox::kCloseId, 0);
  ktn::ui::PumpMessages();
  // The oldest waiting texts gave way to the newest.
  EXPECT_EQ(OpenText(), CString(L"消息 24"));
  CMsgMananger::GetInstance()->CloseAll();
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(CMsgMananger::GetInstance()->GetWaitingCount(), 0u);
  CMsgMananger::GetInstance()->ShowText(L"太晚了");
  EXPECT_EQ(Open(), nullptr);
}

class MsgBoxTest : public ::testing::Test {
 protected:
  void TearDown() override { ktn::ui::SetModalResponder(nullptr); }
  // Answers the box once with a command, noting a few pixels and the geometry first.
  void AnswerWith(UINT command) {
    ktn::ui::SetModalResponder([this, command](HWND box) {
      if (m_answered) return false;
      m_answered = true;
      ::GetWindowRect(box, &m_rect);
      m_mark = ktn::ui::PixelOf(box, 40, 50);
      m_caption = ktn::ui::PixelOf(box, 100, 10);
      m_first = ::GetDlgItem(box, IDOK) ? ::GetDlgItem(box, IDOK) : ::GetDlgItem(box, IDYES);
      m_second = ::GetDlgItem(box, IDNO);
      ::PostMessageW(box, WM_COMMAND, command, 0);
      return true;
    });
  }
  bool m_answered = false;
  RECT m_rect{};
  COLORREF m_mark = 0, m_caption = 0;
  HWND m_first = nullptr, m_second = nullptr;
};

TEST_F(MsgBoxTest, TheBoxIsSizedToItsMessage) {
  CDlgMsgBox::Layout shortOne = CDlgMsgBox::Measure(MessageKind::kInformation, L"文件已保存。");
  EXPECT_EQ(shortOne.width, 300);
  EXPECT_EQ(shortOne.firstLeft, 110);
  EXPECT_EQ(shortOne.secondLeft, -1);
  CDlgMsgBox::Layout question = CDlgMsgBox::Measure(MessageKind::kQuestion, L"是否继续？");
  EXPECT_EQ(question.firstLeft, 46);
  EXPECT_EQ(question.secondLeft, 174);
  CString longText;
  for (int i = 0; i < 12; ++i) longText += L"这是一条很长的消息，需要折行显示。";
  CDlgMsgBox::Layout longOne = CDlgMsgBox::Measure(MessageKind::kError, longText);
  EXPECT_EQ(longOne.width, 500);
  EXPECT_GT(longOne.height, shortOne.height);
  EXPECT_EQ(longOne.height, longOne.buttonTop + 24 + 8);
  // However long the text, the box stays on the screen.
  CString huge;
  for (int i = 0; i < 400; ++i) huge += longText;
  CDlgMsgBox::Layout hugeOne = CDlgMsgBox::Measure(MessageKind::kError, huge);
  EXPECT_EQ(hugeOne.height, 47 + CDlgMsgBox::kMaxTextHeight + 60 + 24 + 8);
}

TEST_F(MsgBoxTest, TheButtonsAnswerAndTheBoxShowsItsKind) {
  struct Case {
    int kind;
    UINT command;
    int result;
  };
  const Case cases[] = {{MessageKind::kInformation, IDOK, IDOK},
                        {MessageKind::kError, CDlgMsgBox::kCloseId, IDCANCEL},
                        {MessageKind::kQuestion, IDYES, IDYES},
                        {MessageKind::kQuestion, IDNO, IDNO},
                        {MessageKind::kWarning, IDOK, IDOK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    m_answered = false;
    AnswerWith(c.command);
    CDlgMsgBox box(c.kind, L"消息正文", L"标题", L"是", nullptr, L"否");
    EXPECT_EQ(box.DoModal(), c.result);
    EXPECT_EQ(box.GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_mark, MessageKind::PlainColour(c.kind));
    EXPECT_EQ(m_caption, MessageKind::kCaptionColour);
    EXPECT_EQ(m_second != nullptr, c.kind == MessageKind::kQuestion);
    EXPECT_EQ(m_rect.right - m_rect.left, 300);
  }
}

}  // namespace
