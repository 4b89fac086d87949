// The skinned windows' shared drawing: the skin service's holder, the default
// font, state frames of strip images, the published backgrounds children copy
// and the item list's hover, press and click.
#include "SkinTestSupport.h"

#include "skin/DefaultUIFont.h"
#include "skin/MemoryDC.h"
#include "skin/SkinItem.h"
#include "skin/SkinItemList.h"

#include <TestPaths.h>

#include <ui/WinApp.h>
#include <win/CodePage.h>

#include <cwchar>
#include <memory>

using namespace skintest;

namespace {

// A bitmap to draw into, read back pixel by pixel.
struct Canvas {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  // Fills the whole 32-bit bitmap with RGB(1, 2, 3), so any pixel still holding that colour was
  // never drawn on.
  Canvas(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(1, 2, 3));
  }
  // Puts the old bitmap back before the members are destroyed, because GDI cannot delete a bitmap
  // that is still selected into a device context.
  ~Canvas() { dc.SelectObject(old); }
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
};

// The cases put the change of face between 0x5FFFF and 0x60000. Filling the structure with 0x7F
// makes any field that GetDefaultUIFont leaves unset show as nonzero.
TEST(SkinDefaultFont, TheFaceFollowsTheSystemVersionAndTheRestStaysZero) {
  struct Case {
    DWORD version;
    const wchar_t* face;
  } cases[] = {{0x50103, L"宋体"}, {0x5FFFF, L"宋体"}, {0x60000, L"微软雅黑"}, {0x60100, L"微软雅黑"}};
  for (const Case& c : cases) EXPECT_STREQ(DefaultUIFaceFor(c.version), c.face) << std::hex << c.version;
  LOGFONTW lf;
  std::memset(&lf, 0x7F, sizeof lf);
  EXPECT_EQ(GetDefaultUIFont(&lf), &lf);
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWeight, 0);
  EXPECT_EQ(lf.lfCharSet, 0);
  EXPECT_EQ(std::wstring(lf.lfFaceName), IsSongTiDefaultFace() ? L"宋体" : L"微软雅黑");
}

// One path names no file and the other names a library without the factory. In both, the holder
// has no service, LoadSkin answers FALSE and GetImage answers null.
TEST(SkinHolder, WithoutTheLibraryOrItsFactoryThereIsNoServiceAndCallsAnswerNothing) {
  std::wstring noFactory = CodePage::FromUtf8(std::string(KTN_BINARY_DIR) + "/bin/deskhubtest/TestPagesNoFactory.so");
  for (const std::wstring& path : {std::wstring(L"/nowhere/Paintset.dll"), noFactory}) {
    CSkinInfoHolder holder(path.c_str());
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_FALSE(holder.LoadSkin(L"default"));
    EXPECT_EQ(holder.GetImage(L"Common\\frame.jpg"), nullptr);
  }
  // The process's holder finds the service beside the program, once.
  ASSERT_NE(CSkinInfoHolder::GetInstance()->Get(), nullptr);
  // Two calls return the same pointer, so the process has a single holder.
  EXPECT_EQ(CSkinInfoHolder::GetInstance(), CSkinInfoHolder::GetInstance());
  EXPECT_TRUE(CSkinInfoHolder::GetInstance()->LoadSkin(L"default"));
}

// Traced from the cases: with 4 frames, disabled gives 3, pressed gives 2, hover gives 1 and idle
// gives 0. With 3 frames, disabled alone falls back to 0 while pressed still gives 2. With 2
// frames, pressed without hover gives 0 and hover gives 1. With 1 or 0 frames, every state gives
// 0.
TEST(SkinItemFrames, TheStateFrameNeedsEnoughFramesAndACountOfZeroCountsAsOne) {
  struct Case {
    BOOL disabled, pressed, hover;
    unsigned frames;
    int frame;
  } cases[] = {
      {TRUE, TRUE, TRUE, 4, 3},  {FALSE, TRUE, TRUE, 4, 2},  {FALSE, FALSE, TRUE, 4, 1}, {FALSE, FALSE, FALSE, 4, 0},
      {TRUE, FALSE, FALSE, 3, 0}, {TRUE, TRUE, FALSE, 3, 2}, {FALSE, TRUE, FALSE, 2, 0}, {FALSE, TRUE, TRUE, 2, 1},
      {TRUE, TRUE, TRUE, 1, 0},  {TRUE, TRUE, TRUE, 0, 0},
  };
  for (const Case& c : cases) {
    SkinItem item;
    item.disabled = c.disabled;
    item.pressed = c.pressed;
    item.hover = c.hover;
    EXPECT_EQ(item.StateFrame(c.frames), c.frame) << c.frames << " frames";
  }
}

TEST(SkinItemLabels, CheckedTextsDisabledGreyAndTheHotColourOnlyWhileHoveredAndNotPressed) {
  SkinItem link;
  RECT r{0, 0, 54, 14};
  link.SetText(nullptr, &r, L"检查更新", 0xFF87CEFA, TRUE, 0xFFFFFFFF, L"正在检查", 4005);
  EXPECT_EQ(link.kind, SkinItem::kTextLink);
  // A text link that is idle shows its normal colour. Hovering shows the hot colour, and hovering
  // while pressed goes back to the normal colour.
  EXPECT_EQ(link.LabelColour(), 0xFF87CEFAu);
  link.hover = TRUE;
  EXPECT_EQ(link.LabelColour(), 0xFFFFFFFFu);
  link.pressed = TRUE;
  EXPECT_EQ(link.LabelColour(), 0xFF87CEFAu);
  link.checked = TRUE;
  EXPECT_EQ(link.Label(), CString(L"正在检查"));
  link.disabled = TRUE;
  // Disabled wins over every other flag and gives grey.
  EXPECT_EQ(link.LabelColour(), 0xFF808080u);

  SkinItem button;
  button.SetImage(nullptr, &r, L"Common\\Button_Normal.png", 4, L"", 0, 1);
  button.text = L"确定";
  button.checkedText = L"已选";
  button.hotColour = 0xFF00FF00;
  // An image item that is not checked draws its label in black, even though it has a hot colour.
  EXPECT_EQ(button.LabelColour(), 0xFF000000u);
  button.checked = TRUE;
  EXPECT_EQ(button.Label(), CString(L"已选"));
  // Once checked, the image item uses its hot colour without any hover.
  EXPECT_EQ(button.LabelColour(), 0xFF00FF00u);
}

class SkinStrips : public SkinnedTest {};

TEST_F(SkinStrips, AFrameOfItsOwnSizeIsDrawnUnscaledAndOtherSizesInThreeSlicesWithFixedEnds) {
  const wchar_t* name = L"Common\\Button_Normal.png";  // 4 frames of 80 x 24
  SkinImagePtr image = CSkinInfoHolder::GetInstance()->GetImage(name);
  // A width of 320 is 4 frames of 80 pixels each.
  ASSERT_EQ(image->GetWidth(), 320u);
  // The frames differ, so a wrong frame shows.
  ASSERT_NE(ImagePixel(name, 40, 12), ImagePixel(name, 120, 12));
  for (int frame = 0; frame < 4; ++frame) {
    Canvas canvas(100, 24);
    Gdiplus::Graphics g(canvas.dc.GetSafeHdc());
    DrawStripFrame(&g, image.get(), 4, frame, RECT{0, 0, 80, 24});
    // At the frame's own size, pixel x of frame f comes from x + 80 * f of the strip. For example,
    // frame 2 at x = 40 reads strip x = 200.
    for (int x : {1, 40, 78}) EXPECT_EQ(canvas.At(x, 12), ImagePixel(name, 80 * frame + x, 12)) << frame << "," << x;
  }
  Canvas wide(100, 24);
  Gdiplus::Graphics g(wide.dc.GetSafeHdc());
  DrawStripFrame(&g, image.get(), 4, 1, RECT{0, 0, 100, 24});
  // Drawn 100 wide, the first and last 5 columns are copied unscaled from the frame's ends. For
  // example, wide x = 97 reads frame 1's x = 77, which is strip x = 157.
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(wide.At(x, 12), ImagePixel(name, 80 + x, 12)) << x;
    EXPECT_EQ(wide.At(95 + x, 12), ImagePixel(name, 80 + 75 + x, 12)) << x;
  }
}

TEST_F(SkinStrips, AnImageWithoutAFrameCountIsDrawnAsOneFrame) {
  const wchar_t* name = L"MainFrame\\logo.png";  // 130 x 24
  SkinItem picture;
  RECT r{0, 0, 130, 24};
  // A frame count of 0 is drawn as one frame, so the hover and pressed flags cannot pick a later
  // frame.
  picture.SetImage(nullptr, &r, name, 0, L"", 0, 0);
  picture.pressed = picture.hover = TRUE;
  Canvas canvas(130, 24);
  Gdiplus::Graphics g(canvas.dc.GetSafeHdc());
  picture.Draw(&g);
  // The whole 130-pixel image lands at its own size, up to the last column.
  for (int x : {0, 64, 129}) EXPECT_EQ(canvas.At(x, 12), ImagePixel(name, x, 12)) << x;
  // Turning the item into a picture still draws the full image.
  picture.kind = SkinItem::kPicture;
  Canvas again(130, 24);
  Gdiplus::Graphics g2(again.dc.GetSafeHdc());
  picture.Draw(&g2);
  EXPECT_EQ(again.At(129, 12), ImagePixel(name, 129, 12));
}

TEST(SkinMemoryDC, CallersDrawInTheTargetsCoordinatesAndTheRectangleReachesTheTargetOnce) {
  Canvas target(100, 80);
  ASSERT_EQ(target.At(0, 0), RGB(1, 2, 3));
  {
    // Callers use the target's coordinates, so the fills below start at (20, 10), not at (0, 0).
    CMemoryDC memory(&target.dc, RECT{20, 10, 60, 50});
    EXPECT_EQ(memory.GetRect(), CRect(20, 10, 60, 50));
    memory.FillSolidRect(20, 10, 40, 40, RGB(0, 200, 0));
    memory.FillSolidRect(30, 20, 2, 2, RGB(200, 0, 0));
    EXPECT_EQ(target.At(30, 20), RGB(1, 2, 3));  // nothing before the end
  }
  // Leaving the scope copies the rectangle to the target. Its right and bottom edges are
  // exclusive: (59, 49) is painted, while (60, 50) and (19, 9) keep the canvas colour.
  EXPECT_EQ(target.At(30, 20), RGB(200, 0, 0));
  EXPECT_EQ(target.At(59, 49), RGB(0, 200, 0));
  EXPECT_EQ(target.At(60, 50), RGB(1, 2, 3));
  EXPECT_EQ(target.At(19, 9), RGB(1, 2, 3));
}

// A child that copies its owner's background, and tries again while it goes.
class BackgroundChild : public CWnd {
 public:
  // These start at values that only OnDestroy can turn into FALSE and null, so the test can tell
  // that the attempt really ran.
  BOOL drawnWhileGoing = TRUE;
  HANDLE propertyWhileGoing = reinterpret_cast<HANDLE>(1);

 protected:
  // Skipping the erase leaves the copied background as the only drawing.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    DrawParentBackground(dc, m_hWnd);
    ::EndPaint(m_hWnd, &ps);
  }
  void OnDestroy() override {
    HDC dc = ::GetDC(m_hWnd);
    drawnWhileGoing = DrawParentBackground(dc, m_hWnd);
    ::ReleaseDC(m_hWnd, dc);
    propertyWhileGoing = ::GetPropW(::GetParent(m_hWnd), CBackDC::kPropertyName);
    CWnd::OnDestroy();
  }
};

// The parameter adds a caption and thick frame, so the child's place is checked both with and
// without a non-client area.
class SkinBackgrounds : public ::testing::TestWithParam<DWORD> {};

TEST_P(SkinBackgrounds, AChildCopiesItsOwnersBackgroundAtItsPlaceInTheOwnersClientArea) {
  BackgroundOwner owner;
  ASSERT_TRUE(owner.CreateOwner(WS_POPUP | WS_VISIBLE | GetParam(), CRect(100, 100, 400, 300)));
  BackgroundChild child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 120), &owner, 7));
  HDC found = nullptr;
  RECT inOwner{};
  ASSERT_TRUE(FindBackDCOwner(&found, child.m_hWnd, &inOwner));
  EXPECT_EQ(found, owner.back.GetSafeHdc());
  // The rectangle is in the owner's client coordinates, not the screen's.
  EXPECT_EQ(CRect(inOwner), CRect(10, 20, 110, 120));
  child.Invalidate();
  ktn::ui::PumpMessages();
  // The owner's mark at (30, 40) lies at (20, 20) in the child.
  EXPECT_EQ(Pixel(child, 20, 20), owner.markColour);
  // The mark is 4 x 4, so (19, 19) lies just before it and (24, 24) just after it.
  EXPECT_EQ(Pixel(child, 19, 19), owner.fill);
  EXPECT_EQ(Pixel(child, 24, 24), owner.fill);
  // Windows sends WM_DESTROY to the owner before its children, so the owner's Release has already
  // run when the child tries again.
  owner.DestroyWindow();
  // The owner took its property away before its children went.
  EXPECT_FALSE(child.drawnWhileGoing);
  EXPECT_EQ(child.propertyWhileGoing, nullptr);
}

INSTANTIATE_TEST_SUITE_P(PlainAndFramedOwners, SkinBackgrounds, ::testing::Values(0u, WS_CAPTION | WS_THICKFRAME));

TEST(SkinBackgroundsAlone, WithoutAnOwnerNothingIsDrawnAndTheRegionLeavesTheChildrenOut) {
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  HDC dc = ::GetDC(plain.m_hWnd);
  EXPECT_FALSE(DrawParentBackground(dc, plain.m_hWnd));
  ::ReleaseDC(plain.m_hWnd, dc);
  // The null out-pointers are accepted when no owner is found.
  EXPECT_FALSE(FindBackDCOwner(nullptr, plain.m_hWnd, nullptr));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), &plain, 1));
  CRgn region;
  GetClientRgnWithoutChildren(plain.m_hWnd, &region);
  // The region is the client area minus the child's (10, 10, 50, 50), so (20, 20) falls outside
  // it.
  EXPECT_TRUE(region.PtInRegion(5, 5));
  EXPECT_FALSE(region.PtInRegion(20, 20));
  EXPECT_TRUE(region.PtInRegion(150, 50));
  plain.DestroyWindow();
}

// An owner of items that records the commands they post.
class ItemOwner : public CWnd {
 public:
  CSkinItemList list;
  // Holds the command IDs in order, taken from LOWORD of WPARAM.
  std::vector<UINT> commands;

 protected:
  void OnMouseMove(UINT, CPoint p) override { list.OnMouseMove(this, p); }
  void OnLButtonDown(UINT, CPoint p) override { list.OnLButtonDown(this, p); }
  // Release takes no window, unlike move and press.
  void OnLButtonUp(UINT, CPoint p) override { list.OnLButtonUp(p); }
  void OnMouseLeave() override { list.OnMouseLeave(); }
  BOOL OnCommand(WPARAM w, LPARAM) override {
    commands.push_back(LOWORD(w));
    return TRUE;
  }
};

TEST(SkinItemClicks, AClickNeedsPressAndReleaseOnTheSameEnabledItemAndFlipsItsCheck) {
  ItemOwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 40), nullptr, 0));
  RECT a{0, 0, 50, 20}, b{60, 0, 110, 20}, c{120, 0, 170, 20};
  // Items 0 and 1 are images with 4 frames. Item 2 is a text link, disabled below.
  owner.list.items.resize(3);
  owner.list.items[0].SetImage(&owner, &a, L"Common\\sys_button_min.png", 4, L"", 0, 11);
  owner.list.items[1].SetImage(&owner, &b, L"Common\\sys_button_max.png", 4, L"", 0, 12);
  owner.list.items[2].SetText(&owner, &c, L"链接", 0xFF87CEFA, TRUE, 0xFFFFFFFF, L"", 13);
  owner.list.items[2].disabled = TRUE;
  auto at = [&](int x, int y) { return ktn::ui::ScreenPoint(owner.m_hWnd, x, y); };
  // A press and release on item 0 posts 11, flips its check and leaves it hot.
  ktn::ui::Click(at(10, 10));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.commands, std::vector<UINT>{11});
  EXPECT_TRUE(owner.list.items[0].checked);
  EXPECT_EQ(owner.list.hotIndex, 0);
  EXPECT_TRUE(owner.list.items[0].hover);
  // Pressed on one, released on the other: no click, and the first lost its press.
  ktn::ui::MouseDown(at(10, 10));
  ktn::ui::MouseMove(at(70, 10));
  ktn::ui::MouseUp(at(70, 10));
  // The disabled link ignores the mouse.
  ktn::ui::Click(at(130, 10));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.commands, std::vector<UINT>{11});
  EXPECT_FALSE(owner.list.items[0].pressed);
  EXPECT_FALSE(owner.list.items[2].hover);
  // A second click returns the first item to its first image.
  ktn::ui::Click(at(10, 10));
  ktn::ui::PumpMessages();
  EXPECT_EQ(owner.commands, (std::vector<UINT>{11, 11}));
  EXPECT_FALSE(owner.list.items[0].checked);
  RECT found{};
  EXPECT_EQ(owner.list.FindSkinItemAt(&found, POINT{65, 5}), 1);
  EXPECT_EQ(CRect(found), CRect(b));
  // x = 55 falls in the gap between a (which ends at 50) and b (which starts at 60), so no item is
  // found.
  EXPECT_EQ(owner.list.FindSkinItemAt(nullptr, POINT{55, 5}), -1);
  owner.DestroyWindow();
}

}  // namespace
