// The client's message box and toasts in the skin: sized to the text, drawn
// from the skin's frame and kind images with skinned buttons, toasts one at a
// time fading in and staying while the mouse rests on them.
#include "SkinTestSupport.h"

#include "messages/DlgMsgBox.h"
#include "messages/DlgNotifyBox.h"
#include "messages/MessageKind.h"
#include "messages/MsgMananger.h"

#include <ui/Input.h>
#include <ui/Modal.h>
#include <ui/Snapshot.h>
#include <ui/WinUser.h>
#include <win/Clock.h>

#include <TestPaths.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace skintest;

// The picture a message window shows over its published background: the
// kind's image at (30, 42), the message and title drawn, its close button
// from the skin's strip, and nothing elsewhere.
void ExpectMessagePicture(HWND hwnd, HDC back, int kind, int width) {
  // Each sample point lies within the kind's image, which is at most 30 pixels on a side here. Its
  // expected colour is that image's pixel put Over the background pixel beneath it. Near allows a
  // small difference, so this checks that the image was blended onto the background and not just
  // present.
  for (POINT p : {POINT{16, 16}, POINT{2, 16}, POINT{16, 2}, POINT{29, 16}, POINT{9, 9}, POINT{22, 24}}) {
    COLORREF under = ::GetPixel(back, 30 + p.x, 42 + p.y);
    EXPECT_TRUE(Near(ktn::ui::PixelOf(hwnd, 30 + p.x, 42 + p.y), Over(under, MessageKind::ImageName(kind), p.x, p.y)))
        << p.x << "," << p.y;
  }
  // This point is left of the text and below the image, so it must be the background pixel
  // unchanged.
  EXPECT_EQ(ktn::ui::PixelOf(hwnd, 10, 100), ::GetPixel(back, 10, 100));
  // The close button's first frame over the background at (width - 51, 0).
  COLORREF closeUnder = ::GetPixel(back, width - 51 + 23, 11);
  EXPECT_TRUE(
      Near(ktn::ui::PixelOf(hwnd, width - 51 + 23, 11), Over(closeUnder, L"Common\\sysmenu_close2.png", 23, 11)));
  // Some of the message's dark text, and some of the title's light blue.
  int dark = 0, blue = 0;
  // A message pixel counts as dark when its green channel is more than 0x30 below the
  // background's. For example, drawn green 0xA0 over background 0xE0 counts, while 0xC0 over 0xE0
  // does not. The area is right of the image: x 78 to 199, y 47 to 69.
  for (int y = 47; y < 70; ++y)
    for (int x = 78; x < 200; ++x)
      if (GetGValue(ktn::ui::PixelOf(hwnd, x, y)) + 0x30 < GetGValue(::GetPixel(back, x, y))) ++dark;
  // In the title band (x 23 to 79, y 4 to 21), a pixel counts as blue when it differs from the
  // background, its blue is above 0xC0, and its blue exceeds its red.
  for (int y = 4; y < 22; ++y)
    for (int x = 23; x < 80; ++x) {
      COLORREF c = ktn::ui::PixelOf(hwnd, x, y);
      if (c != ::GetPixel(back, x, y) && GetBValue(c) > 0xC0 && GetBValue(c) > GetRValue(c)) ++blue;
    }
  // The thresholds are low on purpose: they only ask that some text was drawn, which leaves room
  // for font differences.
  EXPECT_GT(dark, 10);
  EXPECT_GT(blue, 5);
}

// The snapshots folder under the build directory is created on every call, so the snapshot writer
// can save there. The return value is only the path, which may not exist yet.
std::filesystem::path SnapshotFile(const std::string& name) {
  std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "snapshots";
  std::filesystem::create_directories(out);
  return out / name;
}

// The manual clock lets Pass drive fading and countdowns one step at a time. ResetForTest runs in
// both SetUp and TearDown, so no open toast or waiting text carries from one test to the next.
// TearDown pumps after the reset so closed windows finish before real time returns.
class ToastTest : public SkinnedTest {
 protected:
  void SetUp() override {
    SkinnedTest::SetUp();
    ktn::clock::SetManual(true);
    CMsgMananger::GetInstance()->ResetForTest();
  }
  void TearDown() override {
    CMsgMananger::GetInstance()->ResetForTest();
    ktn::ui::PumpMessages();
    ktn::clock::SetManual(false);
    SkinnedTest::TearDown();
  }
  // Each step advances the manual clock by step milliseconds and then pumps messages, so timers
  // due within that step fire. ms is covered in whole steps: Pass(1000) is ten steps of 100, and
  // Pass(100, 10) is ten steps of 10.
  static void Pass(DWORD ms, DWORD step = 100) {
    for (DWORD t = 0; t < ms; t += step) {
      ktn::clock::Advance(step);
      ktn::ui::PumpMessages();
    }
  }
  static CDlgNotifyBox* Open() { return CMsgMananger::GetInstance()->GetOpenBox(); }
  // When no toast is open, the text is "(none)", so a failed comparison shows plainly that nothing
  // was open.
  static CString OpenText() { return Open() ? Open()->GetMessageText() : CString(L"(none)"); }
};

TEST_F(ToastTest, AToastFadesInAtTheCornerDrawnFromTheSkin) {
  for (const char* skin : {"default", "lake"}) {
    SCOPED_TRACE(skin);
    ASSERT_TRUE(Skin()->LoadSkin(CString(skin)));
    CMsgMananger::GetInstance()->ShowText(L"第一条消息：套件已安装。");
    CDlgNotifyBox* box = Open();
    ASSERT_NE(box, nullptr);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    CRect r;
    box->GetWindowRect(&r);
    // The toast is 300 by 200 and its bottom-right corner sits on the work area's bottom-right
    // corner.
    EXPECT_EQ(r, CRect(work.right - 300, work.bottom - 200, work.right, work.bottom));
    EXPECT_TRUE(box->GetExStyle() & WS_EX_LAYERED);
    // The toast starts partly transparent, at alpha 55.
    EXPECT_EQ(box->GetAlpha(), 55);
    Pass(1000);
    EXPECT_EQ(box->GetAlpha(), 255);  // 55, 75, ... 255: eleven ticks
    // After the fade completes, a further tick leaves the alpha at 255.
    Pass(100);
    EXPECT_EQ(box->GetAlpha(), 255);
    HWND h = box->GetSafeHwnd();
    HDC back = box->GetBackgroundDC();
    // The background DC is published as a window property, and ExpectMessagePicture reads the
    // expected pixels from that same DC.
    ASSERT_EQ(::GetPropW(h, CBackDC::kPropertyName), reinterpret_cast<HANDLE>(back));
    // The background: the toast's own frame image, its top-left piece unscaled.
    EXPECT_TRUE(Near(::GetPixel(back, 20, 60),
                     Over(ImagePixel(L"Common\\frame.jpg", 20, 60), L"Common\\360VadedoruDuve_366.png", 20, 60)));
    // The window is repainted and messages are pumped before pixels are read, so the picture
    // reflects the skin just loaded.
    box->Invalidate();
    box->UpdateWindow();
    ktn::ui::PumpMessages();
    // Width 300 is the toast's width, so the close button is looked for at x 249.
    ExpectMessagePicture(h, back, MessageKind::kInformation, 300);
    // Its top band drags it; below it is the body.
    EXPECT_EQ(box->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left + 120, r.top + 10)), HTCAPTION);
    EXPECT_EQ(box->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left + 120, r.top + 100)), HTCLIENT);
    EXPECT_TRUE(ktn::ui::snapshot(h, SnapshotFile(std::string("deskhub-toast-") + skin + ".png").c_str()));
    // The kCloseId command closes the toast. After pumping, the window is destroyed and the
    // manager reports no open box.
    box->SendMessage(WM_COMMAND, CDlgNotifyBox::kCloseId, 0);
    ktn::ui::PumpMessages();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(Open(), nullptr);
  }
}

TEST_F(ToastTest, ToastsComeOneAtATimeInArrivalOrder) {
  CMsgMananger::GetInstance()->ShowText(L"一");
  CMsgMananger::GetInstance()->ShowText(L"二");
  CMsgMananger::GetInstance()->ShowText(L"三");
  // Only the first text opens; the other two wait in arrival order.
  EXPECT_EQ(OpenText(), CString(L"一"));
  EXPECT_EQ(CMsgMananger::GetInstance()->GetWaitingCount(), 2u);
  // Fading in, then ten seconds.
  Pass(1100 + 9000, 100);
  EXPECT_EQ(OpenText(), CString(L"一"));
  // Another 1100 ms takes the time past the fade plus ten seconds, so the first toast closes and
  // the next waiting text opens in its place.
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
  // Small steps let the mouse move register before the long wait begins.
  Pass(100, 10);
  // Thirty seconds pass with the mouse resting on the toast, and it stays open.
  Pass(30000, 500);
  ASSERT_EQ(Open(), box);
  ktn::ui::MouseMove(CPoint(r.left - 200, r.top - 200));
  Pass(200, 10);
  // Leaving restarts the countdown at its full ten seconds.
  EXPECT_EQ(box->GetSecondsLeft(), 10);
  Pass(9000, 500);
  EXPECT_EQ(Open(), box);
  // 9000 ms later the toast is still open; 1500 ms more passes the ten seconds and closes it.
  Pass(1500, 500);
  EXPECT_EQ(Open(), nullptr);
  // Still fading in: the mouse makes it opaque at once.
  CMsgMananger::GetInstance()->ShowText(L"淡入");
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Open()->GetAlpha(), 55);
  // The old rectangle is reused, because each toast opens at the same corner.
  ktn::ui::MouseMove(CPoint(r.left + 100, r.top + 100));
  Pass(20, 10);
  EXPECT_EQ(Open()->GetAlpha(), 255);
}

TEST_F(ToastTest, TheWaitingTextsAreBoundedAndDroppedWhenTheFrameCloses) {
  for (int i = 0; i < 40; ++i) {
    CString text;
    text.Format(L"消息 %d", i);
    // Forty texts arrive while the first one is still showing.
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
  // After CloseAll, a new text opens nothing.
  CMsgMananger::GetInstance()->ShowText(L"太晚了");
  EXPECT_EQ(Open(), nullptr);
}

class MsgBoxTest : public SkinnedTest {
 protected:
  void TearDown() override {
    // The responder is cleared so that a modal shown by a later test is not answered by this one.
    ktn::ui::SetModalResponder(nullptr);
    SkinnedTest::TearDown();
  }
  // Answers the box once with a command, noting a few pixels and the geometry first.
  void AnswerWith(UINT command) {
    ktn::ui::SetModalResponder([this, command](HWND box) {
      // m_answered makes the responder handle only the first box. Each case resets it before
      // opening its box.
      if (m_answered) return false;
      m_answered = true;
      ::GetWindowRect(box, &m_rect);
      auto* msgBox = dynamic_cast<CDlgMsgBox*>(CWnd::FromHandlePermanent(box));
      EXPECT_NE(msgBox, nullptr);
      if (msgBox) {
        // The width is taken from the real window rectangle, so the close button is checked at
        // that width less 51.
        ExpectMessagePicture(box, msgBox->GetBackgroundDC(), msgBox->GetKind(), m_rect.right - m_rect.left);
        m_firstImage = msgBox->FirstButton().m_strImage;
        // With no snapshot name, m_snapshot is set true without writing any file.
        m_snapshot = m_snapshotName.empty() || ktn::ui::snapshot(box, SnapshotFile(m_snapshotName).c_str());
      }
      // A one-button box has IDOK, while a question has IDYES and IDNO. m_second stays null
      // without IDNO.
      m_first = ::GetDlgItem(box, IDOK) ? ::GetDlgItem(box, IDOK) : ::GetDlgItem(box, IDYES);
      m_second = ::GetDlgItem(box, IDNO);
      ::PostMessageW(box, WM_COMMAND, command, 0);
      return true;
    });
  }
  bool m_answered = false;
  RECT m_rect{};
  CString m_firstImage;
  std::string m_snapshotName;
  bool m_snapshot = false;
  HWND m_first = nullptr, m_second = nullptr;
};

TEST_F(MsgBoxTest, TheBoxIsSizedToItsMessage) {
  CDlgMsgBox::Layout shortOne = CDlgMsgBox::Measure(MessageKind::kInformation, L"文件已保存。");
  // A short text gets width 300 and a single button at 110. secondLeft -1 marks the absence of a
  // second button.
  EXPECT_EQ(shortOne.width, 300);
  EXPECT_EQ(shortOne.firstLeft, 110);
  EXPECT_EQ(shortOne.secondLeft, -1);
  CDlgMsgBox::Layout question = CDlgMsgBox::Measure(MessageKind::kQuestion, L"是否继续？");
  EXPECT_EQ(question.firstLeft, 46);
  EXPECT_EQ(question.secondLeft, 174);
  CString longText;
  for (int i = 0; i < 12; ++i) longText += L"这是一条很长的消息，需要折行显示。";
  CDlgMsgBox::Layout longOne = CDlgMsgBox::Measure(MessageKind::kError, longText);
  // A long text is capped at width 500 and wraps, so the box grows taller instead.
  EXPECT_EQ(longOne.width, 500);
  EXPECT_GT(longOne.height, shortOne.height);
  // The height ends 8 pixels below the 24-pixel-high buttons.
  EXPECT_EQ(longOne.height, longOne.buttonTop + 24 + 8);
  // However long the text, the box stays on the screen.
  CString huge;
  for (int i = 0; i < 400; ++i) huge += longText;
  CDlgMsgBox::Layout hugeOne = CDlgMsgBox::Measure(MessageKind::kError, huge);
  // Once the text height reaches kMaxTextHeight it stops growing. buttonTop is then 47 +
  // kMaxTextHeight + 60, and the height adds the button's 24 and the 8-pixel margin.
  EXPECT_EQ(hugeOne.height, 47 + CDlgMsgBox::kMaxTextHeight + 60 + 24 + 8);
}

TEST_F(MsgBoxTest, TheButtonsAnswerAndTheBoxShowsItsKind) {
  struct Case {
    int kind;
    UINT command;
    int result;
  };
  // The close button answers IDCANCEL; every other command is returned as it was sent.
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
    // By the time DoModal returns, the window is gone.
    EXPECT_EQ(box.GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_firstImage, CString(L"Common\\Button_Normal.png"));
    EXPECT_EQ(m_second != nullptr, c.kind == MessageKind::kQuestion);
    // The body text is short, so every kind gets the minimum width of 300.
    EXPECT_EQ(m_rect.right - m_rect.left, 300);
  }
}

TEST_F(MsgBoxTest, TheBoxIsDrawnFromEachSampleSkinAndDraggedByItsTopBand) {
  for (const char* skin : {"default", "lake"}) {
    SCOPED_TRACE(skin);
    ASSERT_TRUE(Skin()->LoadSkin(CString(skin)));
    m_answered = false;
    // The name is set before the box opens, because the responder reads it at answer time.
    m_snapshotName = std::string("deskhub-msgbox-") + skin + ".png";
    AnswerWith(IDYES);
    CDlgMsgBox box(MessageKind::kQuestion, L"是否安装新的套件？安装后需要重新启动绘图程序。", L"信息提示", L"是",
                   nullptr, L"否");
    EXPECT_EQ(box.DoModal(), IDYES);
    EXPECT_TRUE(m_snapshot);
  }
  m_snapshotName.clear();
  // The top band drags the box; the background DC is gone with it.
  bool checked = false;
  ktn::ui::SetModalResponder([&](HWND hwnd) {
    if (checked) return false;
    checked = true;
    RECT r;
    ::GetWindowRect(hwnd, &r);
    // The drag band is 28 pixels deep: offset 27 is caption and 28 is client.
    EXPECT_EQ(::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + 100, r.top + 27)), HTCAPTION);
    EXPECT_EQ(::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(r.left + 100, r.top + 28)), HTCLIENT);
    ::PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return true;
  });
  CDlgMsgBox box(MessageKind::kSuccess, L"完成。", L"信息提示", L"确定");
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_TRUE(checked);
  // Once the box has closed, its background DC is no longer available and the getter returns null.
  EXPECT_EQ(box.GetBackgroundDC(), nullptr);
}

}  // namespace
