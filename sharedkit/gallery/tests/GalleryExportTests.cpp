// The gallery export: keys of the names' GBK bytes, the copied tree and its list read back as an
// online gallery, failed copies named and left out, and export folders that overlap the gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <win/CodePage.h>

#include "GalleryTestFolder.h"
#include "GalleryXMLCreator.h"
#include "InternetSysGalleryReader.h"

namespace {
class GalleryExportTest : public GalleryTestFolder {};
}  // namespace

TEST_F(GalleryExportTest, KeysAreTheMd5OfTheNamesGbkBytes) {
  // hashlib.md5("园林".encode("gbk")), hashlib.md5("乔木\\银杏".encode("gbk"))
  EXPECT_EQ(CGalleryXMLCreator::GetKey(L"园林"), CString(L"5fcd9654cacdb66690e2fab4656fba55"));
  EXPECT_EQ(CGalleryXMLCreator::GetKey(L"乔木\\银杏"), CString(L"72a20edf19353b702b10a1222c148b39"));
}

TEST_F(GalleryExportTest, TheExportReadsBackAsAnOnlineGalleryAndNamesWhatFailed) {
  file("src/乔木/银杏.dwg", "dwg1");
  file("src/乔木/银杏.sld", "sld1");
  file("src/乔木/常绿/松.dwg", "dwg2");
  file("src/乔木/常绿/松.sld", "sld2");
  file("src/灌木/柳.dwg", "dwg3");
  file("src/灌木/柳.sld", "sld3");
  std::filesystem::create_directories(install() + "/src/空类");
  CGalleryXMLCreator creator(L"C:\\Kestran\\src");
  creator.SetWebSite(L"http://127.0.0.1:1/Gallery/");
  // The copies of one class cannot be made: a file stands where its folder would go.
  file("out/Gallery/" + CodePage::ToUtf8(CGalleryXMLCreator::GetKey(L"灌木").GetString()), "in the way");

  CStringArray failed;
  CString error;
  ASSERT_TRUE(creator.Export(L"C:\\Kestran\\out\\", failed, error)) << error.GetString();
  EXPECT_EQ(creator.GetExportDir(), CString(L"C:\\Kestran\\out\\Gallery"));
  ASSERT_EQ(failed.GetSize(), 1);
  EXPECT_NE(failed[0].Find(L"柳.dwg"), -1) << failed[0].GetString();

  CInternetSysGalleryReader::GalleryMap map;
  ASSERT_TRUE(CInternetSysGalleryReader::ParseGalleryInfoFile(L"C:\\Kestran\\out\\Gallery\\GalleryList.xml", map));
  ASSERT_EQ(map.size(), 3u);
  EXPECT_TRUE(map[L"灌木"].items.empty()) << "the failed item is left out";
  const CGalleryInfoClass& trees = map[L"乔木"];
  EXPECT_EQ(trees.strWebSite, CString(L"http://127.0.0.1:1/Gallery/"));
  ASSERT_EQ(trees.items.size(), 2u);
  for (const CGalleryInfoItem& item : trees.items) {
    SCOPED_TRACE(CodePage::ToUtf8(item.strName.GetString()));
    // WebSite + DwgFile names the published file, as the tree mirrors the web folder.
    const std::string dwg = install() + "/out/Gallery/" + CodePage::ToUtf8(item.strDwgFile.GetString());
    const std::string sld = install() + "/out/Gallery/" + CodePage::ToUtf8(item.strSldFile.GetString());
    EXPECT_EQ(Read(dwg), item.strName == L"银杏" ? "dwg1" : "dwg2");
    EXPECT_EQ(Read(sld), item.strName == L"银杏" ? "sld1" : "sld2");
  }
  EXPECT_EQ(trees.items[0].strName + L"|" + trees.items[1].strName, CString(L"常绿\\松|银杏"));
  EXPECT_TRUE(map[L"空类"].items.empty());

  // A second export into the same folder overwrites the files under the same keys.
  file("src/乔木/银杏.dwg", "dwg1 again");
  ASSERT_TRUE(creator.Export(L"C:\\Kestran\\out", failed, error));
  EXPECT_EQ(Read(install() + "/out/Gallery/" + CodePage::ToUtf8(trees.items[1].strDwgFile.GetString())), "dwg1 again");
}

TEST_F(GalleryExportTest, FoldersThatContainEachOtherAreRefused) {
  file("src/乔木/银杏.dwg");
  file("src/乔木/银杏.sld");
  CGalleryXMLCreator creator(L"C:\\Kestran\\src\\");
  for (const wchar_t* target : {L"C:\\Kestran\\src", L"C:\\Kestran\\SRC\\", L"C:\\Kestran\\src\\乔木\\out",
                                L"C:\\Kestran", L"C:\\Kestran\\x\\..\\src\\sub"}) {
    SCOPED_TRACE(CodePage::ToUtf8(target));
    CStringArray failed;
    CString error;
    EXPECT_FALSE(creator.Export(target, failed, error));
    EXPECT_EQ(error, CString(L"导出文件夹与图库文件夹不能互相包含！"));
  }
  EXPECT_FALSE(Exists(install() + "/src/乔木/out"));
  EXPECT_FALSE(Exists(install() + "/Gallery/GalleryList.xml"));
  EXPECT_FALSE(CGalleryXMLCreator::FoldersOverlap(L"C:\\Kestran\\src", L"C:\\Kestran\\src2"));
}

TEST_F(GalleryExportTest, NamesThatWouldLeaveTheGalleryAreNeitherCopiedNorListed) {
  // The disk allows "\" and ":" in a name; joined into a path they would read as a way out of
  // the gallery, and the list's readers refuse such names.
  file("src/乔木/银杏.dwg", "dwg1");
  file("src/乔木/银杏.sld", "sld1");
  file("src/乔木/..\\..\\外/偷.dwg", "inside");
  file("src/乔木/..\\..\\外/偷.sld", "inside");
  file("src/..\\外/偷.dwg", "inside");
  file("src/..\\外/偷.sld", "inside");
  file("src/C:外/偷.dwg", "inside");
  file("src/C:外/偷.sld", "inside");
  // What the names would reach: files outside the gallery.
  file("外/偷.dwg", "outside");
  file("外/偷.sld", "outside");
  CGalleryXMLCreator creator(L"C:\\Kestran\\src");
  CStringArray failed;
  CString error;
  ASSERT_TRUE(creator.Export(L"C:\\Kestran\\out", failed, error)) << error.GetString();
  std::vector<std::wstring> refused = texts(failed);
  std::sort(refused.begin(), refused.end());
  EXPECT_EQ(refused, (std::vector<std::wstring>{L"图块名称无效，未导出：乔木\\..\\..\\外\\偷", L"图库目录名称无效，未导出：..\\外",
                                                L"图库目录名称无效，未导出：C:外"}));
  CInternetSysGalleryReader::GalleryMap map;
  ASSERT_TRUE(CInternetSysGalleryReader::ParseGalleryInfoFile(L"C:\\Kestran\\out\\Gallery\\GalleryList.xml", map));
  ASSERT_EQ(map.size(), 1u);
  ASSERT_EQ(map[L"乔木"].items.size(), 1u);
  EXPECT_EQ(map[L"乔木"].items[0].strName, CString(L"银杏"));
  // Nothing but the one item's two files and the list was written.
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(install() + "/out"))
    if (entry.is_regular_file()) ++files;
  EXPECT_EQ(files, 3);
}

TEST_F(GalleryExportTest, AGalleryFolderThatIsNotThereIsRefusedAndNotMade) {
  CGalleryXMLCreator creator(L"C:\\Kestran\\没有");
  CStringArray failed;
  CString error;
  EXPECT_FALSE(creator.Export(L"C:\\Kestran\\out", failed, error));
  EXPECT_EQ(error, CString(L"图库文件夹不存在！"));
  EXPECT_FALSE(Exists(install() + "/没有"));
  EXPECT_FALSE(Exists(install() + "/out"));
}
