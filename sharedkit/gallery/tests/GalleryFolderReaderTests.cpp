// The local gallery reader on a gallery tree made by the test: items paired without regard to
// case, natural order, recursion with prefixes, the slide shown for an item, and the folder and
// item operations with their refusals and texts.
#include <gtest/gtest.h>

#include "GalleryFolderReader.h"
#include "GalleryNames.h"
#include "GalleryTestFolder.h"

namespace {

class GalleryFolderReaderTest : public GalleryTestFolder {
 protected:
  void SetUp() override {
    GalleryTestFolder::SetUp();
    // No online gallery: the reader's load fails at once (no address) and it works locally.
    reader.SetOnline(false);
  }
  std::string g(const std::string& rest) { return "Gallery/园林/" + rest; }
  CGalleryFolderReader reader;
};

}  // namespace

TEST_F(GalleryFolderReaderTest, ItemsArePairsListedInNaturalOrderBelowEveryFolder) {
  for (const char* name : {"门2", "门10", "门1"}) {
    file(g(std::string("门窗/") + name + ".dwg"));
    file(g(std::string("门窗/") + name + ".sld"));
  }
  file(g("门窗/Tree.DWG"));  // pairs with the slide whatever the letter case
  file(g("门窗/tree.sld"));
  file(g("门窗/a.b.dwg"));  // an item whose name has a dot of its own
  file(g("门窗/a.b.sld"));
  file(g("门窗/只有图.dwg"));   // a drawing alone
  file(g("门窗/只有幻灯片.sld"));  // a slide alone
  file(g("门窗/平开门/双扇.dwg"));
  file(g("门窗/平开门/双扇.sld"));
  file(g("乔木/银杏.dwg"));
  file(g("乔木/银杏.sld"));
  ASSERT_TRUE(reader.Init(L"园林"));
  EXPECT_EQ(reader.GetRoot(), CString(L"C:\\Kestran\\Gallery\\园林\\"));

  CStringArray names;
  EXPECT_EQ(reader.GetClassNames(names, true), 2);
  // The suite's natural order: numbers by value, Chinese by its code page's order.
  EXPECT_EQ(texts(names), (std::vector<std::wstring>{L"门窗", L"乔木"}));
  reader.GetItemNames(L"门窗", names);
  EXPECT_EQ(texts(names), (std::vector<std::wstring>{L"a.b", L"tree", L"门1", L"门2", L"门10", L"平开门\\双扇"}));
  reader.GetItemNames(L"", names);
  EXPECT_EQ(names.GetSize(), 7);
  reader.GetSubClassNames(L"门窗", names);
  EXPECT_EQ(texts(names), (std::vector<std::wstring>{L"平开门"}));

  CString path;
  EXPECT_TRUE(reader.IsItemExist(L"门窗", L"门10"));
  EXPECT_TRUE(reader.IsItemExist(L"门窗\\平开门", L"双扇"));
  EXPECT_FALSE(reader.IsItemExist(L"门窗", L"只有幻灯片"));
  EXPECT_TRUE(reader.IsFolderExist(L"门窗", L"平开门"));
  EXPECT_FALSE(reader.IsFolderExist(L"门窗", L"推拉门"));
}

TEST_F(GalleryFolderReaderTest, AnEmptyGalleryNameIsTheGalleryFolderItself) {
  ASSERT_TRUE(reader.Init(L""));
  EXPECT_EQ(reader.GetGalleryName(), CString(L"Gallery"));
  EXPECT_EQ(reader.GetRoot(), CString(L"C:\\Kestran\\Gallery\\"));
  EXPECT_TRUE(Exists(install() + "/Gallery"));
}

TEST_F(GalleryFolderReaderTest, TheSlideShownIsTheLocalOneTheCachedOneOrThePlaceholder) {
  file(g("乔木/银杏.dwg"));
  file(g("乔木/银杏.sld"));
  file("Temp/Gallery/User/园林/乔木/松.sld");  // only the online gallery's cached slide
  ASSERT_TRUE(reader.Init(L"园林"));
  CString caption = L"-";
  EXPECT_EQ(reader.GetShowSldFileName(L"乔木\\银杏", true), CString(L"C:\\Kestran\\Gallery\\园林\\乔木\\银杏.sld"));
  EXPECT_FALSE(reader.IsOnlineItem(L"乔木\\银杏", caption));
  EXPECT_EQ(reader.GetShowSldFileName(L"乔木\\松", true), CString(L"C:\\Kestran\\Temp\\Gallery\\User\\园林\\乔木\\松.sld"));
  EXPECT_EQ(reader.GetShowSldFileName(L"乔木\\松", false), CString(L"C:\\Kestran\\Temp\\Gallery\\User\\园林\\乔木\\松"));
  EXPECT_TRUE(reader.IsOnlineItem(L"乔木\\松", caption));
  EXPECT_EQ(caption, CString(L"双击下载"));
  EXPECT_EQ(reader.GetShowSldFileName(L"乔木\\柳", true), CString(L"C:\\Kestran\\sys\\unload.sld"));
  EXPECT_EQ(reader.GetShowSldFileName(L"乔木\\柳", false), CString(L"C:\\Kestran\\sys\\unload"));
  // A name that would leave the cache is not looked for there.
  EXPECT_EQ(reader.GetShowSldFileName(L"..\\..\\..\\sys\\x", true).Right(10), CString(L"unload.sld"));
}

TEST_F(GalleryFolderReaderTest, DeletingAnItemTakesItsTwoFilesAndNothingElse) {
  for (const char* f : {"乔木/a.dwg", "乔木/a.SLD", "乔木/a.b.dwg", "乔木/a.b.sld", "乔木/a.txt", "乔木/ab.dwg"}) file(g(f));
  ASSERT_TRUE(reader.Init(L"园林"));
  EXPECT_TRUE(reader.DeleteItemFiles(L"乔木\\a", false));
  EXPECT_FALSE(has(g("乔木/a.dwg")));
  EXPECT_FALSE(has(g("乔木/a.SLD")));
  for (const char* kept : {"乔木/a.b.dwg", "乔木/a.b.sld", "乔木/a.txt", "乔木/ab.dwg"}) EXPECT_TRUE(has(g(kept))) << kept;
}

TEST_F(GalleryFolderReaderTest, FolderAndItemOperationsAndTheirTexts) {
  file(g("乔木/银杏.dwg"), "dwg");
  file(g("乔木/银杏.sld"), "sld");
  ASSERT_TRUE(reader.Init(L"园林"));
  TCHAR error[260] = L"";
  EXPECT_TRUE(reader.CreateFolder(L"乔木", L"落叶", error));
  EXPECT_TRUE(has(g("乔木/落叶")));
  EXPECT_TRUE(reader.RenameFolder(L"乔木", L"落叶", L"常绿"));
  EXPECT_TRUE(has(g("乔木/常绿")));
  EXPECT_FALSE(has(g("乔木/落叶")));

  EXPECT_TRUE(reader.RenameItem(L"乔木", L"银杏", L"白果", error)) << CString(error).GetString();
  EXPECT_EQ(Read(install() + "/" + g("乔木/白果.dwg")), "dwg");
  EXPECT_EQ(Read(install() + "/" + g("乔木/白果.sld")), "sld");
  EXPECT_FALSE(has(g("乔木/银杏.dwg")));
  EXPECT_FALSE(reader.RenameItem(L"乔木", L"银杏", L"白果", error));
  EXPECT_EQ(CString(error), CString(L"dwg文件不存在！"));

  EXPECT_TRUE(reader.DeleteFolder(L"乔木\\常绿"));
  EXPECT_FALSE(has(g("乔木/常绿")));

  std::string outside = root + "/outside";
  EXPECT_TRUE(reader.CopyFolderTo(L"乔木", CString(outside.c_str()), error));
  EXPECT_TRUE(Exists(outside + "/乔木/白果.dwg"));
  EXPECT_TRUE(reader.CopyFolderFrom(CString((outside + "/乔木").c_str()), L"灌木", error));
  EXPECT_TRUE(has(g("灌木/乔木/白果.sld")));
}

TEST_F(GalleryFolderReaderTest, NamesThatLeaveTheGalleryAreRefused) {
  file("sys/keep.txt");
  file(g("乔木/银杏.dwg"));
  file(g("乔木/银杏.sld"));
  ASSERT_TRUE(reader.Init(L"园林"));
  const wchar_t* bad[] = {L"..", L"..\\..\\sys", L"\\tmp", L"/tmp", L"C:\\x", L"a\x01", L"乔木\\..\\.."};
  for (const wchar_t* name : bad) {
    SCOPED_TRACE(testing::Message() << CString(name).GetString());
    TCHAR error[260] = L"";
    EXPECT_FALSE(reader.CreateFolder(L"", name, error));
    EXPECT_EQ(CString(error), CString(L"名称无效！"));
    EXPECT_FALSE(reader.CreateFolder(name, L"x", error));
    EXPECT_FALSE(reader.RenameFolder(L"", L"乔木", name));
    EXPECT_FALSE(reader.DeleteFolder(name));
    EXPECT_FALSE(reader.DeleteItemFiles(name, false));
    EXPECT_FALSE(reader.RenameItem(L"乔木", L"银杏", name, error));
    EXPECT_FALSE(reader.DownloadItem(name, L"x", error));
    EXPECT_FALSE(reader.CopyFolderFrom(CString((root + "/c").c_str()), name, error));
  }
  // The root itself is no folder to delete.
  EXPECT_FALSE(reader.DeleteFolder(L""));
  EXPECT_TRUE(has("sys/keep.txt"));
  EXPECT_TRUE(has(g("乔木/银杏.dwg")));
}

// An export into the folder exported, an import of a folder that holds the gallery and one from
// inside the folder imported into are refused before anything is copied.
TEST_F(GalleryFolderReaderTest, CopiesIntoThemselvesAreRefused) {
  file(g("乔木/银杏.dwg"));
  file(g("乔木/银杏.sld"));
  file(g("灌木/x/a.dwg"));
  ASSERT_TRUE(reader.Init(L"园林"));
  struct Case {
    bool bExport;
    const wchar_t* folder;
    const wchar_t* other;
  } cases[] = {
      {true, L"乔木", L"C:\\Kestran\\Gallery\\园林\\乔木"},
      {true, L"乔木", L"c:/kestran/gallery/园林/乔木/sub"},
      {true, L"", L"C:\\Kestran\\Gallery\\园林\\灌木\\"},
      {false, L"灌木", L"C:\\Kestran\\Gallery"},
      {false, L"灌木", L"C:\\Kestran"},
      {false, L"乔木", L"C:\\Kestran\\Gallery\\园林"},
      {false, L"灌木", L"C:\\Kestran\\Gallery\\园林\\灌木\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.other).GetString());
    TCHAR error[260] = L"";
    if (c.bExport) {
      EXPECT_FALSE(reader.CopyFolderTo(c.folder, c.other, error));
      EXPECT_EQ(CString(error), CString(L"不能导出到被导出的目录之中！"));
    } else {
      EXPECT_FALSE(reader.CopyFolderFrom(c.other, c.folder, error));
      EXPECT_EQ(CString(error), CString(L"不能导入包含图库或位于目标目录中的目录！"));
    }
  }
  EXPECT_FALSE(has(g("乔木/乔木")));
  EXPECT_FALSE(has(g("灌木/Gallery")));
  EXPECT_FALSE(has(g("灌木/x/x")));
  // A sibling whose name begins like the folder is no part of it.
  TCHAR error[260] = L"";
  EXPECT_TRUE(reader.CopyFolderTo(L"乔木", L"C:\\Kestran\\Gallery\\园林\\乔木2", error)) << CString(error).GetString();
  EXPECT_TRUE(has(g("乔木2/乔木/银杏.dwg")));
}
