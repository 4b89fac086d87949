// The scroll-bar painter over a skin service of the test's own: a part is
// drawn from the skin only when the skins hold all its images; otherwise, and
// without a service, the system draws it, so a bar never shows a hole.
#include <gtest/gtest.h>

#include <SkinFiles.h>
#include <SkinInfo.h>

#include "ScrollBarSkinPainter.h"
#include "ScrolledWindow.h"

#include <TestFiles.h>
#include <win/CodePage.h>

#include <filesystem>

using namespace slidehooktest;
namespace fs = std::filesystem;

namespace {

TEST(SkinPainter, APartWhoseImagesTheSkinsLackIsLeftToTheSystem) {
  fs::path folder = ktntest::ScratchPath("slidehook");
  fs::remove_all(folder);
  // A default skin with the track and the thumb of vertical bars, but no arrows.
  skintest::WriteSkin(folder, "default",
                      {{"scroll/scrollv/background.png", skintest::SolidPng(17, 41, 0xFFC03020)},
                       {"scroll/scrollv/thumb.png", skintest::SolidPng(17, 68, 0xFF2040C0)},
                       {"scroll/scrollv/thumbgripper.png", skintest::SolidPng(11, 32, 0x00000000)}});
  CSkinInfo service(CodePage::FromUtf8(folder.string()).c_str());
  ISkinInfo* skin = &service;
  Scrolled skinned, plain;
  ASSERT_TRUE(skinned.Make());
  ASSERT_TRUE(plain.Make(WS_VSCROLL, CRect(300, 100, 400, 300)));
  for (Scrolled* w : {&skinned, &plain}) w->SetRange(SB_VERT, 0, 99, 10, 50);
  auto old = ktn::ui::SetScrollBarPainter([&](const ktn::ui::ScrollPartDrawing& d) {
    return d.hwnd == skinned.m_hWnd && ScrollBarSkinPainter::DrawPart(skin, d);
  });
  EXPECT_EQ(skinned.BarPixel(8, 20), RGB(0xC0, 0x30, 0x20));  // the track before the thumb
  EXPECT_EQ(skinned.BarPixel(8, 200 - 20), RGB(0xC0, 0x30, 0x20));
  EXPECT_EQ(skinned.BarPixel(1, 17 + 83 + 2), RGB(0x20, 0x40, 0xC0));  // the thumb
  for (int y : {3, 8, 200 - 8})
    EXPECT_EQ(skinned.BarPixel(4, y), plain.BarPixel(4, y)) << y;  // the arrows: the system's
  EXPECT_EQ(service.GetMissingImages(), std::vector<CString>{L"scroll/scrollv/buttons.png"});

  // Without a service every part is the system's.
  skin = nullptr;
  EXPECT_EQ(skinned.BarPixel(8, 20), plain.BarPixel(8, 20));
  ktn::ui::SetScrollBarPainter(old);
  fs::remove_all(folder);
}

}  // namespace
