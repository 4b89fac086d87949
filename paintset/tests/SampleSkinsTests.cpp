// The sample skins of the tree: what the script draws, kept in the sample
// install folder and read back through the skin service, with every scroll-bar
// image at the size the scroll-bar painter cuts it by, the client's images and
// a thumbnail that decodes.
#include <gtest/gtest.h>

#include <SkinInfo.h>

#include <TestCommands.h>
#include <TestFiles.h>
#include <TestPaths.h>
#include <win/CodePage.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kInstall = fs::path(KTN_SOURCE_DIR) / "samples" / "install";

TEST(SampleSkins, TheScriptDrawsTheSameSkinsAgain) {
  fs::path out = ktntest::ScratchPath("sample-skins");
  fs::remove_all(out);
  int status = 0;
  std::string printed = ktntest::RunCommand("/usr/bin/python3 '" + std::string(KTN_SOURCE_DIR) +
                                                "/tools/skins/make-sample-skins.py' '" + out.string() + "' 2>&1",
                                            &status);
  ASSERT_EQ(status, 0) << printed;
  int files = 0;
  for (const auto& f : fs::recursive_directory_iterator(kInstall / "skin")) {
    if (!f.is_regular_file()) continue;
    ++files;
    fs::path rel = fs::relative(f.path(), kInstall / "skin");
    EXPECT_EQ(ktntest::ReadAll(out / rel), ktntest::ReadAll(f.path())) << rel;
  }
  EXPECT_EQ(files, 4);
  fs::remove_all(out);
}

TEST(SampleSkins, EverySkinHasTheScrollBarImagesAndAThumbnail) {
  CSkinInfo service(CodePage::FromUtf8(kInstall.string()).c_str());
  std::vector<SkinEntry> list = service.GetSkinList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].title, L"经典灰");
  EXPECT_EQ(list[1].title, L"湖水蓝");
  struct Size {
    const wchar_t* name;
    UINT width, height;
  } sizes[] = {
      {L"scroll\\scrollh\\background.png", 41, 17}, {L"scroll\\scrollh\\buttons.png", 136, 17},
      {L"scroll\\scrollh\\thumb.png", 68, 17},      {L"scroll\\scrollh\\thumbgripper.png", 32, 11},
      {L"scroll\\scrollv\\background.png", 17, 41}, {L"scroll\\scrollv\\buttons.png", 17, 136},
      {L"scroll\\scrollv\\thumb.png", 17, 68},      {L"scroll\\scrollv\\thumbgripper.png", 11, 32},
  };
  for (const SkinEntry& skin : list) {
    SCOPED_TRACE(CodePage::ToUtf8(skin.name.str()));
    EXPECT_TRUE(skin.problem.IsEmpty());
    ASSERT_TRUE(service.LoadSkin(skin.name));
    for (const Size& s : sizes) {
      SkinImagePtr image = service.GetImage(s.name);
      EXPECT_EQ(image->GetWidth(), s.width) << CodePage::ToUtf8(s.name);
      EXPECT_EQ(image->GetHeight(), s.height) << CodePage::ToUtf8(s.name);
    }
    // The client's images, of every kind of file and folder name.
    for (const wchar_t* name : {L"Common\\frame.jpg", L"Common\\checkbox.bmp", L"Common\\sysmenu_close2.png",
                                L"MainFrame\\framemod_sim.png", L"图标\\ico_AdvTools.png", L"msgicon\\msg_icon_info.png"})
      EXPECT_NE(service.GetImage(name), service.Placeholder()) << CodePage::ToUtf8(name);
    EXPECT_EQ(service.GetImage(L"Common\\checkbox.bmp")->GetWidth(), 8u * 13);
    Gdiplus::Bitmap thumbnail(skin.thumbnail);
    ASSERT_EQ(thumbnail.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(thumbnail.GetWidth(), 96u);
    EXPECT_EQ(thumbnail.GetHeight(), 72u);
    // The window's white and its caption's colour, through the JPEG.
    Gdiplus::Color inside, caption;
    thumbnail.GetPixel(40, 45, &inside);
    thumbnail.GetPixel(40, 10, &caption);
    EXPECT_GT(std::min({inside.GetR(), inside.GetG(), inside.GetB()}), 245);
    EXPECT_LT(caption.GetR(), 140);
  }
  EXPECT_TRUE(service.GetMissingImages().empty());
}

}  // namespace
