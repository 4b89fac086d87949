// The skin service over a program folder of the test's own: skins loaded,
// switched and listed, images served from the current skin and then the
// default one, missing images, and images held across changes of skin.
#include <gtest/gtest.h>

#include <SkinFiles.h>
#include <SkinInfo.h>

#include <TestFiles.h>
#include <win/CodePage.h>

#include <ui/GdiPlusImage.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace skintest;

namespace {

const Pixel kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;
const char kButtons[] = "scroll/scrollv/buttons.png";
const wchar_t kButtonsName[] = L"scroll\\scrollv\\buttons.png";
const wchar_t kFrameName[] = L"common\\frame.png";

Pixel ColourOf(const SkinImagePtr& image) {
  auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image.get());
  if (!bitmap) return 0;
  Gdiplus::Color c;
  bitmap->GetPixel(0, 0, &c);
  return c.GetValue();
}

class SkinService : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ktntest::ScratchPath("paintset");
    fs::remove_all(folder);
    // The default skin: red buttons and a green frame.
    WriteSkin(folder, "default", {{kButtons, SolidPng(4, 4, kRed)}, {"common/frame.png", SolidPng(4, 4, kGreen)},
                                  {"common/late.png", SolidPng(4, 4, kGrey)}});
    // A skin with blue buttons only, its entry names in mixed case.
    WriteSkin(folder, "blue", {{"Scroll/ScrollV/Buttons.PNG", SolidPng(4, 4, kBlue)}});
    service = std::make_unique<CSkinInfo>(Wide(folder).c_str());
  }
  void TearDown() override {
    service.reset();
    fs::remove_all(folder);
  }
  static std::wstring Wide(const fs::path& p) { return CodePage::FromUtf8(p.string()); }

  fs::path folder;
  std::unique_ptr<CSkinInfo> service;
};

TEST_F(SkinService, ImagesComeFromTheCurrentSkinElseFromTheDefaultOne) {
  SkinImagePtr buttons = service->GetImage(kButtonsName);
  SkinImagePtr frame = service->GetImage(kFrameName);
  EXPECT_EQ(ColourOf(buttons), kRed);
  EXPECT_EQ(ColourOf(frame), kGreen);
  EXPECT_EQ(service->GetCurrentSkin(), L"default");
  // Case and blanks around a name do not matter: one cache entry.
  EXPECT_EQ(service->GetImage(L"  SCROLL\\ScrollV\\Buttons.png "), buttons);
  std::weak_ptr<Gdiplus::Image> defaultButtons = buttons;
  buttons.reset();

  ASSERT_TRUE(service->LoadSkin(L"blue"));
  EXPECT_EQ(service->GetCurrentSkin(), L"blue");
  EXPECT_EQ(ColourOf(service->GetImage(kButtonsName)), kBlue);
  EXPECT_TRUE(defaultButtons.expired());  // the default skin's copy went with the change
  // The blue skin has no frame: the default skin's, the very same image.
  EXPECT_EQ(service->GetImage(kFrameName), frame);
  // A name first asked for under the blue skin comes from the default one too.
  EXPECT_EQ(ColourOf(service->GetImage(L"common\\late.png")), kGrey);

  ASSERT_TRUE(service->LoadDefaultSkin());
  EXPECT_EQ(ColourOf(service->GetImage(kButtonsName)), kRed);
  EXPECT_EQ(service->GetImage(kFrameName), frame);  // never in the blue skin: untouched
  EXPECT_TRUE(service->GetMissingImages().empty());
}

TEST_F(SkinService, ASkinThatCannotBeLoadedChangesNothing) {
  // An archive where a name climbing out of the skin folder would land.
  WriteSkin(folder, "escape", {{kButtons, SolidPng(4, 4, kGrey)}});
  WriteFile(folder / "escape.ui", Zip({{kButtons, SolidPng(4, 4, kGrey)}}));
  WriteFile(folder / "skin" / "broken" / "broken.ui", "not an archive at all");
  fs::create_directories(folder / "skin" / "empty");
  SkinImagePtr buttons = service->GetImage(kButtonsName);
  const wchar_t* refused[] = {L"nosuch", L"empty", L"broken", L"../escape", L"..", L".", L"escape/../escape",
                              L"a\\b", L"C:escape", L"/escape", L"", nullptr};
  for (const wchar_t* name : refused) {
    SCOPED_TRACE(name ? CodePage::ToUtf8(name) : "null");
    EXPECT_FALSE(service->LoadSkin(name));
    EXPECT_EQ(service->GetCurrentSkin(), L"default");
    EXPECT_EQ(service->GetImage(kButtonsName), buttons);
  }
  // The same skin in other letters is the skin already current: nothing is read.
  ASSERT_TRUE(service->LoadSkin(L"blue"));
  WriteFile(folder / "skin" / "blue" / "blue.ui", "changed on disk");
  SkinImagePtr blue = service->GetImage(kButtonsName);
  EXPECT_TRUE(service->LoadSkin(L" BLUE "));
  EXPECT_EQ(service->GetImage(kButtonsName), blue);
}

TEST_F(SkinService, ASkinFolderIsOpenedByItsOwnName) {
  WriteSkin(folder, "Ocean", {{"SCROLL/scrollv/buttons.png", SolidPng(4, 4, kGrey)}});
  EXPECT_FALSE(service->LoadSkin(L"ocean"));  // files are found by their names as they are
  ASSERT_TRUE(service->LoadSkin(L"Ocean"));
  EXPECT_EQ(ColourOf(service->GetImage(kButtonsName)), kGrey);
  EXPECT_EQ(service->GetCurrentSkin(), L"Ocean");
}

TEST_F(SkinService, AMissingImageIsAPlaceholderThatIsRecordedAndFoundLater) {
  SkinImagePtr missing = service->GetImage(L"Common\\Nothing.png");
  ASSERT_TRUE(missing);  // the process goes on; the caller decides
  EXPECT_EQ(missing, service->Placeholder());
  EXPECT_EQ(missing->GetWidth(), 16u);
  EXPECT_EQ(service->GetImage(L"common\\nothing.png"), missing);
  service->GetImage(L"also\\missing.png");
  EXPECT_EQ(service->GetMissingImages(), (std::vector<CString>{L"common/nothing.png", L"also/missing.png"}));

  WriteSkin(folder, "full", {{"common/nothing.png", SolidPng(4, 4, kBlue)}});
  ASSERT_TRUE(service->LoadSkin(L"full"));
  EXPECT_EQ(ColourOf(service->GetImage(L"common\\nothing.png")), kBlue);
  EXPECT_EQ(service->GetMissingImages(), std::vector<CString>{L"also/missing.png"});
  // Back on the default skin, which lacks it, it is missing again.
  ASSERT_TRUE(service->LoadDefaultSkin());
  EXPECT_EQ(service->GetImage(L"common\\nothing.png"), service->Placeholder());
  EXPECT_EQ(service->GetMissingImages(), (std::vector<CString>{L"also/missing.png", L"common/nothing.png"}));
}

TEST_F(SkinService, AnImageHeldStaysValidAcrossChangesAndTheNoticeSaysWhenToAskAgain) {
  SkinImagePtr held = service->GetImage(kButtonsName);
  std::vector<std::pair<CString, Pixel>> notices;
  int cookie = service->AdviseSkinChange([&](const wchar_t* skin) {
    notices.emplace_back(skin, ColourOf(service->GetImage(kButtonsName)));
  });
  ASSERT_TRUE(service->LoadSkin(L"blue"));
  service->ReleaseImages();
  ASSERT_TRUE(service->LoadDefaultSkin());
  // The first image, replaced in the cache and released since, is still whole.
  EXPECT_EQ(ColourOf(held), kRed);
  EXPECT_EQ(held->GetWidth(), 4u);
  EXPECT_EQ(notices, (std::vector<std::pair<CString, Pixel>>{{L"blue", kBlue}, {L"default", kRed}}));
  service->UnadviseSkinChange(cookie);
  ASSERT_TRUE(service->LoadSkin(L"blue"));
  EXPECT_EQ(notices.size(), 2u);
  // A handler that takes itself off while notified.
  int self = 0;
  int calls = 0;
  self = service->AdviseSkinChange([&](const wchar_t*) {
    ++calls;
    service->UnadviseSkinChange(self);
  });
  ASSERT_TRUE(service->LoadDefaultSkin());
  ASSERT_TRUE(service->LoadSkin(L"blue"));
  EXPECT_EQ(calls, 1);
}

TEST_F(SkinService, ReleasedImagesAreReadAfresh) {
  EXPECT_EQ(ColourOf(service->GetImage(kButtonsName)), kRed);
  WriteSkin(folder, "default", {{kButtons, SolidPng(4, 4, kGrey)}});
  EXPECT_EQ(ColourOf(service->GetImage(kButtonsName)), kRed);  // from the cache
  service->ReleaseImages();
  EXPECT_EQ(ColourOf(service->GetImage(kButtonsName)), kGrey);
}

TEST_F(SkinService, APictureFileByItsPathIsLoadedAndKeptAcrossChanges) {
  fs::path picture = folder / "pictures" / "Thumb.png";
  WriteFile(picture, SolidPng(3, 3, kGrey));
  std::wstring path = Wide(picture);
  SkinImagePtr image = service->GetImage(path.c_str());
  EXPECT_EQ(ColourOf(image), kGrey);
  ASSERT_TRUE(service->LoadSkin(L"blue"));
  EXPECT_EQ(service->GetImage(path.c_str()), image);
  // A relative name is an image name, never a file of the current folder.
  EXPECT_EQ(service->GetImage(L"pictures\\Thumb.png"), service->Placeholder());
}

TEST_F(SkinService, TheListHoldsEveryFolderWithItsArchiveAndTheDescriptionsTitle) {
  WriteSkin(folder, "Lake", {{"skin.ini", "\xEF\xBB\xBF[Skin]\r\nTitle = 湖水蓝\r\nAuthor=某人\r\n"}});
  WriteFile(folder / "skin" / "Lake" / "skin.jpg", "thumbnail");
  WriteSkin(folder, "odd", {{"skin.ini", "[Skin]\nTitle=x\nthis line is nothing\n"}});
  WriteSkin(folder, "bomb", {{"skin.ini", std::string(100, 'x'), true, int64_t{1} << 31}});
  fs::create_directories(folder / "skin" / "noarchive");
  WriteFile(folder / "skin" / "noarchive" / "other.ui", Zip({}));
  std::vector<SkinEntry> list = service->GetSkinList();
  std::vector<CString> names;
  for (const SkinEntry& s : list) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<CString>{L"blue", L"bomb", L"default", L"Lake", L"odd"}));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].title, L"blue");
  EXPECT_TRUE(list[0].thumbnail.IsEmpty());
  EXPECT_TRUE(list[0].problem.IsEmpty());
  EXPECT_EQ(list[1].problem, L"皮肤描述文件已损坏。");
  EXPECT_EQ(list[3].title, L"湖水蓝");
  EXPECT_EQ(list[3].thumbnail, CString(Wide(folder).c_str()) + L"\\skin\\Lake\\skin.jpg");
  EXPECT_EQ(list[4].problem, L"皮肤描述文件第 3 行无法识别：this line is nothing");
  // What the list names loads.
  for (const SkinEntry& s : list) EXPECT_TRUE(service->LoadSkin(s.name)) << CodePage::ToUtf8(s.name.str());
}

}  // namespace
