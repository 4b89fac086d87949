// The sample online gallery (samples/web/gallery, slides the host wrote) served by the product
// web service, its slides downloaded and drawn as the gallery's thumbnails, all of them laid out
// in one picture that the test run keeps (test-output/gallery/sample-thumbnails.png) for a
// person to look at; every thumbnail shows something of its own, centred in its square.
#include <gtest/gtest.h>

#include <ui/CairoDC.h>
#include <ui/WinGdi.h>
#include <ui/WinUser.h>
#include <win/CodePage.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "GalleryTestFolder.h"
#include "InternetSysGalleryReader.h"
#include "SldDraw.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "WebService.h"

namespace {

constexpr int kThumbW = 131, kThumbH = 116, kColumns = 8;

struct Shown {
  int lit = 0;
  RECT box{kThumbW, kThumbH, -1, -1};
  std::string pixels;  // the lit pixels, to tell thumbnails apart
};

// What a thumbnail shows inside its 2-pixel inset (the caption's red is left out).
Shown Look(HDC dc, int x0, int y0) {
  Shown s;
  for (int y = 2; y < kThumbH - 2; ++y)
    for (int x = 2; x < kThumbW - 2; ++x) {
      COLORREF c = GetPixel(dc, x0 + x, y0 + y);
      if (c == RGB(0, 0, 0) || c == RGB(255, 0, 0)) continue;
      ++s.lit;
      s.box.left = std::min<LONG>(s.box.left, x);
      s.box.right = std::max<LONG>(s.box.right, x);
      s.box.top = std::min<LONG>(s.box.top, y);
      s.box.bottom = std::max<LONG>(s.box.bottom, y);
      s.pixels += std::to_string(x) + "," + std::to_string(y) + ";";
    }
  return s;
}

class SampleGalleryTest : public GalleryTestFolder {};

}  // namespace

TEST_F(SampleGalleryTest, TheSampleGallerysThumbnailsAreDrawnFromItsSlides) {
  const std::string sample = std::string(KTN_SOURCE_DIR) + "/samples/web/gallery";
  ASSERT_TRUE(std::filesystem::exists(sample + "/SysGallery.xml"));
  const std::string web = root + "/web";
  std::filesystem::create_directories(web);
  std::filesystem::copy(sample, web + "/gallery", std::filesystem::copy_options::recursive);
  ktn::WebService service(web);
  ASSERT_TRUE(service.Start());
  // The sample names the demo's port; this run's service listens elsewhere.
  std::string xml = ktntest::ReadAll(web + "/gallery/SysGallery.xml");
  xml = std::regex_replace(xml, std::regex("http://127\\.0\\.0\\.1:18765/"), service.Url(std::string("/")));
  Write(web + "/gallery/SysGallery.xml", xml);

  CInternetSysGalleryReader reader;
  reader.SetSource(CodePage::FromUtf8(service.Url(std::string("/gallery/SysGallery.xml"))).c_str(), L"SysGallery.xml");
  TCHAR error[260] = L"";
  ASSERT_TRUE(reader.LoadGalleryInfo(error, true)) << CodePage::ToUtf8(error);
  CStringArray galleries;
  reader.GetGalleryNames(galleries);
  std::vector<std::pair<CString, CString>> items;  // gallery, item
  for (int g = 0; g < galleries.GetSize(); ++g) {
    CStringArray names;
    reader.GetItemNames(galleries[g], names);
    for (int i = 0; i < names.GetSize(); ++i) items.emplace_back(galleries[g], names[i]);
  }
  ASSERT_GE(items.size(), 24u) << "a few dozen items";

  const int rows = ((int)items.size() + kColumns - 1) / kColumns;
  HDC screen = GetDC(nullptr);
  HDC sheet = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, kColumns * (kThumbW + 4), rows * (kThumbH + 4));
  HGDIOBJ oldPicture = SelectObject(sheet, picture);
  RECT all{0, 0, kColumns * (kThumbW + 4), rows * (kThumbH + 4)};
  HBRUSH grey = CreateSolidBrush(RGB(64, 64, 64));
  FillRect(sheet, &all, grey);
  DeleteObject(grey);
  HDC thumbDc = CreateCompatibleDC(screen);

  std::set<std::string> different;
  for (size_t n = 0; n < items.size(); ++n) {
    const auto& [gallery, item] = items[n];
    SCOPED_TRACE(CodePage::ToUtf8((gallery + L"\\" + item).GetString()));
    const CString base = CString(L"C:\\Kestran\\Temp\\") + gallery + L"\\" + item;
    std::string rel = CodePage::ToUtf8((gallery + L"\\" + item).GetString());
    std::replace(rel.begin(), rel.end(), '\\', '/');
    std::filesystem::create_directories(std::filesystem::path(install() + "/Temp/" + rel).parent_path());
    ASSERT_TRUE(reader.DownloadItemSld(gallery, L"", item, base, error)) << CodePage::ToUtf8(error);
    const CString title = item.Mid(item.ReverseFind(L'\\') + 1);
    HBITMAP thumb = SldDraw::CreateBitmapFromSld(kThumbW, kThumbH, base + L".sld", title);
    ASSERT_TRUE(thumb);
    HGDIOBJ old = SelectObject(thumbDc, thumb);
    Shown s = Look(thumbDc, 0, 0);
    EXPECT_GT(s.lit, 40) << "the slide shows";
    // Centred: as much room on the left as on the right, above as below (a pixel or two).
    EXPECT_NEAR(s.box.left - 2, kThumbW - 3 - s.box.right, 3);
    EXPECT_NEAR(s.box.top - 2, kThumbH - 3 - s.box.bottom, 3);
    different.insert(s.pixels);
    const int col = (int)n % kColumns, row = (int)n / kColumns;
    BitBlt(sheet, col * (kThumbW + 4) + 2, row * (kThumbH + 4) + 2, kThumbW, kThumbH, thumbDc, 0, 0, SRCCOPY);
    SelectObject(thumbDc, old);
    DeleteObject(thumb);
  }
  EXPECT_EQ(different.size(), items.size()) << "every item's thumbnail is its own";

  const std::filesystem::path out = std::filesystem::path(KTN_BINARY_DIR) / "test-output" / "gallery";
  std::filesystem::create_directories(out);
  SelectObject(sheet, oldPicture);
  EXPECT_TRUE(ktn::ui::SaveBitmapPng(picture, (out / "sample-thumbnails.png").string().c_str()));
  DeleteObject(picture);
  DeleteDC(thumbDc);
  DeleteDC(sheet);
  ReleaseDC(nullptr, screen);
  service.Stop();
}
