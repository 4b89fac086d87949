// The gallery inside the host: the command table as registered, an item's drawing inserted as
// its gallery block and redefined in place, a remade item whose selection is cancelled, and the
// placed-block counter.
#include <gtest/gtest.h>

#include <win/CodePage.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "CadHostFixture.h"
#include "GalleryFolderReader.h"
#include "GalleryNames.h"
#include "GalleryQuantityReader.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "SharedkitApp.h"
#include "SharedkitCommandTable.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbStub.h"
#include "cad/CadCommandLine.h"

namespace {

class GalleryHostTest : public CadHostTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ktn-gallery-XXXXXX";
    root = mkdtemp(pattern);
    setenv("KTN_DRIVE_C", (root + "/c").c_str(), 1);
    setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    setenv("KTN_TRACE_SOCKET", (root + "/trace.sock").c_str(), 1);
    std::filesystem::create_directories(root + "/c/Kestran/sys");
    CRegistryManager reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
    ASSERT_TRUE(reg.WriteString(L"DisplayPath", L"C:\\Kestran\\"));
    CadHostTest::SetUp();
    reader.SetOnline(false);
    ASSERT_TRUE(reader.Init(L"园林"));
  }
  void TearDown() override {
    CadHostTest::TearDown();
    std::filesystem::remove_all(root);
  }
  std::string gallery(const std::string& rest) const { return root + "/c/Kestran/Gallery/园林/" + rest; }
  // An item's drawing: a circle of the radius at the origin; its slide a file of any bytes.
  void makeItem(const std::string& item, double radius) {
    std::filesystem::create_directories(std::filesystem::path(gallery(item)).parent_path());
    AcDbDatabase d;
    cadtest::add(d, new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, radius));
    ASSERT_EQ(d.saveAs(CodePage::FromUtf8(gallery(item + ".dwg")).c_str()), Acad::eOk) << CodePage::ToUtf8(d.lastError());
    std::ofstream(gallery(item + ".sld")) << "slide";
  }
  double radiusInBlock(AcDbObjectId block) {
    AcDbObjectPointer<AcDbBlockTableRecord> b(block, AcDb::kForRead);
    for (const auto& id : b->entityIds())
      if (!id.isErased())
        if (auto* c = AcDbCircle::cast(id.stub()->object)) return c->radius();
    return -1;
  }
  std::string root;
  CGalleryFolderReader reader;
};

}  // namespace

TEST(SharedkitCommandTable, SeventeenCommandsInOrderOnlyTheHarmlessOnesTransparent) {
  const CCommandTable& t = SharedkitCommandTable::Get();
  const wchar_t* order[] = {L"KTN_DT",  L"KTN_TZTK", L"KTN_BZ",  L"KTN_SJ",  L"KTN_YLB", L"KTN_SZB",
                            L"KTN_AZB", L"KTN_ZSB",  L"KTN_JGB", L"KTN_JZB", L"KTN_BG",  L"KTN_YL",
                            L"KTN_SZ",  L"KTN_AZ",   L"KTN_ZS",  L"KTN_JG",  L"KTN_JZ"};
  ASSERT_EQ(t.GetCount(), 17);
  for (int i = 0; i < 17; ++i) {
    const CCommandDescriptor& c = t.GetAt(i);
    SCOPED_TRACE(CodePage::ToUtf8(c.globalName.GetString()));
    EXPECT_EQ(c.globalName, CString(order[i]));
    EXPECT_EQ(c.GetLocalName(), c.globalName);
    EXPECT_EQ(c.group, CString(L"OV"));
    EXPECT_TRUE(c.IsRegisteredHere());
    // Printing a notice or opening a web page may happen inside another command; changing the
    // drawing or opening a modal window may not.
    const bool harmless = c.globalName == L"KTN_BZ" || c.globalName.Right(1) == L"B" && c.globalName != L"KTN_YLB";
    EXPECT_EQ((c.flags & ACRX_CMD::kTRANSPARENT) != 0, harmless);
  }
}

TEST_F(GalleryHostTest, AnItemIsInsertedAsItsGalleryBlockAndRedefinedInPlace) {
  makeItem("乔木/银杏", 2);
  AcDbObjectId block;
  ASSERT_TRUE(reader.InsertBlockRecord(L"乔木\\银杏", block));
  CString name;
  {
    AcDbObjectPointer<AcDbBlockTableRecord> b(block, AcDb::kForRead);
    ASSERT_EQ(b.openStatus(), Acad::eOk);
    name = b->name().c_str();
  }
  EXPECT_EQ(name, CString(L"KTN$BENCHSET$园林$乔木$银杏"));
  EXPECT_DOUBLE_EQ(radiusInBlock(block), 2);
  ASSERT_TRUE(reader.InsertBlockReference(L"乔木\\银杏", AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0))));

  // The item's drawing changes; inserting it again redefines the block: same id, the placed
  // reference unchanged and showing the new content.
  AcDbObjectIdArray before;
  CGalleryQuantityReader counter(db);
  counter.ReadQuantities();
  std::vector<CGalleryQuantityItem> items;
  ASSERT_EQ(counter.GetClassQuantities(L"园林", items), 1);
  EXPECT_EQ(items[0].nCount, 1);
  makeItem("乔木/银杏", 5);
  AcDbObjectId again;
  ASSERT_TRUE(reader.InsertBlockRecord(L"乔木\\银杏", again));
  EXPECT_EQ(again, block);
  EXPECT_DOUBLE_EQ(radiusInBlock(block), 5);
  counter.ReadQuantities();
  ASSERT_EQ(counter.GetClassQuantities(L"园林", items), 1);
  EXPECT_EQ(items[0].blockId, block);

  // No drawing, or a name that leaves the gallery: nothing inserted.
  EXPECT_FALSE(reader.InsertBlockRecord(L"乔木\\柳", again));
  EXPECT_FALSE(reader.InsertBlockRecord(L"..\\..\\..\\x", again));
}

TEST_F(GalleryHostTest, RemakingAnItemWhoseSelectionIsCancelledKeepsTheOldItem) {
  makeItem("乔木/银杏", 2);
  CadHost::instance().commandLine().queueScript(L"\x1b");
  TCHAR error[260] = L"";
  EXPECT_FALSE(reader.RecreateItemFromSelection(L"乔木", L"银杏", error));
  EXPECT_TRUE(std::filesystem::exists(gallery("乔木/银杏.dwg")));
  EXPECT_TRUE(std::filesystem::exists(gallery("乔木/银杏.sld")));
  for (auto& e : std::filesystem::directory_iterator(gallery("乔木")))
    EXPECT_EQ(e.path().filename().string().find("#$$"), std::string::npos) << e.path();
}

TEST_F(GalleryHostTest, TheCounterCountsPerDefinitionAndOnlyGalleryBlocksWithAnItem) {
  auto block = [&](const wchar_t* name) {
    return cadtest::makeBlock(*db, name, {new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1)});
  };
  AcDbObjectId a = block(L"KTN$BENCHSET$园林$乔木$银杏");
  AcDbObjectId b = block(L"KTN$BENCHSET$园林$灌木$银杏");  // another definition, same class and item
  AcDbObjectId c = block(L"KTN$BENCHSET$园林");             // no item
  AcDbObjectId d = block(L"ktn$benchset$园林$乔木$柳");      // not a gallery name
  AcDbObjectId e = block(L"KTN$BENCHSET$市政$井盖");
  for (AcDbObjectId id : {a, a, b, c, d, e}) cadtest::add(*db, new AcDbBlockReference(AcGePoint3d(), id));
  CGalleryQuantityReader counter(db);
  ASSERT_TRUE(counter.ReadQuantities());
  std::vector<CGalleryQuantityItem> items;
  ASSERT_EQ(counter.GetClassQuantities(L"园林", items), 2);
  int total = 0;
  for (const auto& i : items) {
    EXPECT_EQ(i.strItem, CString(L"银杏"));
    total += i.nCount;
  }
  EXPECT_EQ(total, 3);
  EXPECT_EQ(counter.GetClassQuantities(L"市政", items), 1);
  EXPECT_EQ(counter.GetClassQuantities(L"建筑", items), 0);
}
