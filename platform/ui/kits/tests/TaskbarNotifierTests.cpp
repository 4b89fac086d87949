/*
 * Tests a skinned pop-up notifier against a manual clock, so its rise, stay and sink can be
 * checked to the millisecond. SetUp turns a generated bitmap into a module resource, creates a
 * visible owner and the notifier, and sets the skin, font, colours and text rectangle. Tests call
 * Show and then Step, which advances the clock and pumps messages. They read the state, the
 * window's height and place, and screen pixels. TearDown undoes SetUp in reverse order: the
 * windows go before the real clock and the resource table return.
 */
#include "kits/TaskbarNotifier.h"

#include <ui/BitmapFile.h>
#include <ui/Input.h>
#include <ui/Resources.h>
#include <ui/Snapshot.h>

#include <win/Clock.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Only the key under which RegisterModuleResources files the skin bitmap and under which
// SetSkin(kSkin) finds it.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x4700);
const UINT kSkin = 109;
const int kWidth = 160;
const int kHeight = 80;
const COLORREF kSkinColour = RGB(255, 250, 220);
const COLORREF kKey = RGB(255, 0, 255);

// The skin: a pale picture whose 8 x 8 top-left corner is the key colour.
std::vector<unsigned char> SkinFile() {
  // The key-colour square covers only x and y from 0 to 7: pixel (2, 2) is kKey and pixel (12, 2)
  // is kSkinColour, the two points the transparency check reads.
  return ktn::ui::BitmapFileBytes(kWidth, kHeight, [](int x, int y) { return x < 8 && y < 8 ? kKey : kSkinColour; });
}

class TaskbarNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both are static so the bytes and the table whose pointers RegisterModuleResources keeps
    // outlive each test; the file is built only once.
    static const std::vector<unsigned char> skin = SkinFile();
    static ktn::ui::ModuleResources resources;
    resources.bitmaps = {{kSkin, skin.data(), skin.size()}};
    ktn::ui::RegisterModuleResources(kModule, &resources);
    // Set before the windows exist, so time moves only when a test calls Step.
    ktn::clock::SetManual(true);
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"问答", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0));
    ASSERT_TRUE(notifier.Create(&owner));
    ASSERT_TRUE(notifier.SetSkin(kSkin));
    notifier.SetTextFont(L"Arial", 90, TN_TEXT_NORMAL, TN_TEXT_UNDERLINE);
    notifier.SetTextColor(RGB(0, 0, 0), RGB(0, 0, 200));
    // With the 160 x 80 skin this is (10, 40)-(150, 75), the same insets that InkOf scans.
    notifier.SetTextRect(CRect(10, 40, kWidth - 10, kHeight - 5));
  }
  void TearDown() override {
    notifier.DestroyWindow();
    owner.DestroyWindow();
    ktn::clock::SetManual(false);
    ktn::ui::UnregisterModuleResources(kModule);
  }
  void Step(DWORD ms) {
    ktn::clock::Advance(ms);
    ktn::ui::PumpMessages();
  }
  CRect Placed() const {
    CRect r;
    notifier.GetWindowRect(&r);
    return r;
  }
  // A hidden notifier counts as height 0, so tests can compare it with 0 before it rises and after
  // it sinks.
  int Height() const { return notifier.IsWindowVisible() ? Placed().Height() : 0; }
  // Pixels of the text rectangle in the colour, as the screen shows them.
  int InkOf(COLORREF colour) const {
    // A pixel counts when each channel is within 60 of the colour, which lets in anti-aliased
    // edges. Black text (0, 0, 0) does not count for (0, 0, 200), since blue differs by 200.
    const CRect r = Placed();
    int n = 0;
    for (int y = r.top + 40; y < r.bottom - 5; ++y)
      for (int x = r.left + 10; x < r.right - 10; ++x) {
        const COLORREF p = ktn::ui::ScreenPixel(CPoint(x, y));
        if (std::abs(GetRValue(p) - GetRValue(colour)) < 60 && std::abs(GetGValue(p) - GetGValue(colour)) < 60 &&
            std::abs(GetBValue(p) - GetBValue(colour)) < 60)
          ++n;
      }
    return n;
  }
  CWnd owner;
  CTaskbarNotifier notifier;
};

TEST_F(TaskbarNotifierTest, RisesStaysAndSinksOverTheTimesGiven) {
  EXPECT_EQ(CSize(kWidth, kHeight), notifier.GetSkinSize());
  EXPECT_FALSE(notifier.IsWindowVisible());
  EXPECT_EQ(notifier.GetWindow(GW_OWNER), &owner);

  notifier.Show(L"提示\n问题已提交", 500, 3000, 500);
  EXPECT_EQ(CTaskbarNotifier::APPEARING, notifier.GetState());
  EXPECT_EQ(0, Height());
  Step(250);
  // 250 of the 500 ms rise shows 80 / 2 = 40 pixels.
  EXPECT_EQ(kHeight / 2, Height()) << "half way up after half the time";
  const int screenRight = ::GetSystemMetrics(SM_CXSCREEN), screenBottom = ::GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(CPoint(screenRight, screenBottom), Placed().BottomRight()) << "in the bottom-right corner";
  Step(250);
  EXPECT_EQ(kHeight, Height());
  EXPECT_EQ(CTaskbarNotifier::WAITING, notifier.GetState());

  // The stay lasts 3000 ms: one millisecond short it is still waiting, and the next one starts the
  // sink.
  Step(2999);
  EXPECT_EQ(CTaskbarNotifier::WAITING, notifier.GetState());
  EXPECT_EQ(kHeight, Height());
  Step(1);
  EXPECT_EQ(CTaskbarNotifier::DISAPPEARING, notifier.GetState());
  Step(100);
  // 100 of the 500 ms sink takes away a fifth: 80 * 4 / 5 = 64 pixels stay, with the bottom held
  // at the screen edge.
  EXPECT_EQ(kHeight * 4 / 5, Height());
  EXPECT_EQ(screenBottom, Placed().bottom);
  Step(400);
  EXPECT_FALSE(notifier.IsWindowVisible());
  EXPECT_EQ(CTaskbarNotifier::IDLE, notifier.GetState());
}

TEST_F(TaskbarNotifierTest, ShownAgainWhileUpItStandsAndStaysAnew) {
  notifier.Show(L"第一条", 500, 3000, 500);
  // 600 ms completes the 500 ms rise; 2000 ms more puts it two thirds into its stay before the
  // second Show.
  Step(600);
  Step(2000);
  notifier.Show(L"第二条", 500, 3000, 500);
  EXPECT_EQ(CString(L"第二条"), notifier.GetText());
  Step(2999);
  EXPECT_EQ(CTaskbarNotifier::WAITING, notifier.GetState()) << "the stay started again";
  Step(1);
  Step(250);
  ASSERT_EQ(CTaskbarNotifier::DISAPPEARING, notifier.GetState());
  notifier.Show(L"第三条", 500, 1000, 500);
  EXPECT_EQ(kHeight, Height()) << "sinking, it stands up at once";
  // The new 1000 ms stay is over and the sink has started again.
  Step(1000);
  EXPECT_EQ(CTaskbarNotifier::DISAPPEARING, notifier.GetState());

  notifier.Hide();
  EXPECT_FALSE(notifier.IsWindowVisible());
  Step(5000);
  EXPECT_FALSE(notifier.IsWindowVisible()) << "nothing pending after Hide";
  // Never created, so Show has no window to move and the state stays IDLE.
  CTaskbarNotifier unmade;
  unmade.Show(L"无窗口");
  EXPECT_EQ(CTaskbarNotifier::IDLE, unmade.GetState());
}

TEST_F(TaskbarNotifierTest, TheTextIsDrawnOverTheSkinAndLightsUpUnderTheMouse) {
  // Zero rise and sink times with a long stay put the whole window up at once for the pixel
  // checks.
  notifier.Show(L"问答窗口\n有新的回答", 0, 100000, 0);
  ktn::ui::PumpMessages();
  const CRect r = Placed();
  EXPECT_EQ(kSkinColour, ktn::ui::ScreenPixel(CPoint(r.left + 20, r.top + 20)));
  EXPECT_GT(InkOf(RGB(0, 0, 0)), 20);
  EXPECT_EQ(0, InkOf(RGB(0, 0, 200)));

  ktn::ui::MouseMove(CPoint(r.left + kWidth / 2, r.top + 50));
  ktn::ui::PumpMessages();
  EXPECT_TRUE(notifier.IsTextSelected());
  notifier.UpdateWindow();
  EXPECT_GT(InkOf(RGB(0, 0, 200)), 20) << "the selected colour";
  ktn::ui::MouseMove(CPoint(r.left + kWidth / 2, r.top + 10));
  ktn::ui::PumpMessages();
  EXPECT_FALSE(notifier.IsTextSelected());

  // A transparent colour cuts its pixels out of the window.
  ASSERT_TRUE(notifier.SetSkin(kSkin, 255, 0, 255));
  ktn::ui::PumpMessages();
  // Once the key colour is transparent, the corner pixel shows whatever lies behind the window,
  // not kKey.
  EXPECT_NE(kKey, ktn::ui::ScreenPixel(CPoint(r.left + 2, r.top + 2)));
  EXPECT_EQ(kSkinColour, ktn::ui::ScreenPixel(CPoint(r.left + 12, r.top + 2)));
  EXPECT_FALSE(notifier.SetSkin(999)) << "a missing picture";
}

}  // namespace
