/*
 * Tests for SharedkitUtils: the natural-order sort of name arrays, the bounding corners of a set
 * of entities, writing a user's selection out as an exploded block drawing, and the install
 * folders taken from the registry. The entity tests run in the host's drawing and add entities
 * with AcDbUtils::Append. The folder tests send the registry into the test folder through
 * KTN_REGISTRY_DIR.
 */
#include "SharedkitUtils.h"

#include "AcDbUtils.h"
#include "CadHostFixture.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "TestFolder.h"

#include "CadTestUtil.h"
#include "cad/AcDbBlockReference.h"
#include "cad/AcDbCircle.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/AcDbLine.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbStub.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Copies the array's strings in order so that a whole array can be compared in one check.
std::vector<std::wstring> Items(const CStringArray& arr) {
  std::vector<std::wstring> out;
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) out.push_back(arr[i].str());
  return out;
}

TEST(SortStringArrayTest, NamesComeInNaturalOrder) {
  struct Case {
    std::vector<const wchar_t*> in;
    std::vector<std::wstring> out;
  } cases[] = {
      {{}, {}},
      {{L"file10", L"file2", L"file1"}, {L"file1", L"file2", L"file10"}},
      // Equal names stay as many as they were.
      {{L"KZ2", L"KZ10", L"KZ2", L"A"}, {L"A", L"KZ2", L"KZ2", L"KZ10"}},
      {{L"门M1524", L"门M1021", L"窗C2418", L"窗C1518"}, {L"窗C1518", L"窗C2418", L"门M1021", L"门M1524"}},
  };
  for (const Case& c : cases) {
    CStringArray arr;
    for (const wchar_t* s : c.in) arr.Add(s);
    // The sort returns the number of names, and the array is sorted in place.
    EXPECT_EQ(static_cast<int>(c.out.size()), SharedkitUtils::SortStringArray(arr));
    EXPECT_EQ(c.out, Items(arr));
  }
}

TEST(SortStringArrayTest, ManyMixedNamesStayAllThere) {
  // Enough names for the sort to leave its small-array path, with number
  // runs of every kind mixed in.
  CStringArray arr;
  const wchar_t* shapes[] = {L"a%d", L"-%d", L"%d.5b", L"b-%d", L"%d", L"x%d_y", L"", L"1e%d"};
  for (int i = 0; i < 200; ++i) {
    CString s;
    // (i * 37) % 23 gives numbers from 0 to 22; the empty shape adds empty strings, and "1e%d" and
    // "%d.5b" put digits on both sides of a letter or dot.
    s.Format(shapes[i % 8], (i * 37) % 23);
    arr.Add(s);
  }
  // Only the count is checked here: no name is lost or added, whatever order the sort takes.
  EXPECT_EQ(200, SharedkitUtils::SortStringArray(arr));
  EXPECT_EQ(200, arr.GetSize());
}

class BoundaryPtsTest : public CadHostTest {
 protected:
  AcDbObjectId Add(AcDbEntity* ent) {
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, AcDbUtils::Append(ent, id, db));
    // The entity is closed so that GetBoundaryPts and later opens can reopen it.
    ent->close();
    return id;
  }
};

TEST_F(BoundaryPtsTest, ZComesFromTheFirstEntityOnly) {
  AcDbObjectIdArray ids;
  ids.append(Add(new AcDbLine(AcGePoint3d(0, 0, 5), AcGePoint3d(10, 10, 5))));
  ids.append(Add(new AcDbCircle(AcGePoint3d(20, 0, 0), AcGeVector3d::kZAxis, 1)));
  AcGePoint3d lb(-100, -100, -100), rt(100, 100, 100);
  // The starting corners (-100 and 100) are replaced, not widened: the line gives x 0..10 and y
  // 0..10, and the circle adds x 19..21 and y -1..1, so the corners become (0,-1) and (21,10).
  SharedkitUtils::GetBoundaryPts(ids, lb, rt);
  // Z is 5 from the line; the circle's z of 0 is never taken in.
  EXPECT_EQ(AcGePoint3d(0, -1, 5), lb);
  EXPECT_EQ(AcGePoint3d(21, 10, 5), rt);
}

TEST_F(BoundaryPtsTest, UnopenableIdsAreSkippedAndAnEmptyArrayChangesNothing) {
  AcDbObjectId gone = Add(new AcDbLine(AcGePoint3d(-50, -50, 9), AcGePoint3d(50, 50, 9)));
  {
    AcDbObjectPointer<AcDbEntity> ent(gone, AcDb::kForWrite);
    ASSERT_EQ(Acad::eOk, ent->erase());
  }
  AcDbObjectId circle = Add(new AcDbCircle(AcGePoint3d(20, 0, 0), AcGeVector3d::kZAxis, 1));

  AcGePoint3d lb(0, 0, 3), rt(1, 1, 4);
  // With no ids, both corners come back untouched.
  SharedkitUtils::GetBoundaryPts(AcDbObjectIdArray(), lb, rt);
  EXPECT_EQ(AcGePoint3d(0, 0, 3), lb);
  EXPECT_EQ(AcGePoint3d(1, 1, 4), rt);

  // The first id cannot be opened: the corners given are widened.
  AcDbObjectIdArray ids;
  ids.append(gone);
  ids.append(AcDbObjectId());
  ids.append(circle);
  // The erased line and the null id are skipped, and the circle widens the given corners: lb (0,0)
  // goes to (0,-1) and rt (1,1) goes to (21,1), while each z stays at 3 or 4 as given.
  SharedkitUtils::GetBoundaryPts(ids, lb, rt);
  EXPECT_EQ(AcGePoint3d(0, -1, 3), lb);
  EXPECT_EQ(AcGePoint3d(21, 1, 4), rt);
}

// The user selects entities and a base point; they are written as a block drawing, exploded and
// purged. Nothing selected or no base point answers false and writes nothing.
using UserSelCreateBlockRecordTest = BoundaryPtsTest;

TEST_F(UserSelCreateBlockRecordTest, WritesTheSelectionAsAnExplodedDrawing) {
  AcDbObjectId line = Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  AcDbObjectId circle = Add(new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2));
  AcDbObjectId block = cadtest::makeBlock(*db, L"柱", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
  auto* ref = new AcDbBlockReference(AcGePoint3d(20, 0, 0), block);
  Add(ref);
  const std::string dir = cadtest::tempDir("user-sel-block");
  const CString path = cadtest::wide(dir + "/item").c_str();
  CadCommandLine& line_ = CadHost::instance().commandLine();

  struct Case {
    const char* what;
    std::wstring input;
  } refused[] = {
      {"selection cancelled", L"\x1b"},
      {"no base point", L"ALL\n\n\x1b"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    AcDbObjectIdArray ids;
    ids.append(line);
    line_.queueScript(c.input);
    EXPECT_FALSE(SharedkitUtils::UserSelCreateBlockRecord(path, ids, true));
    EXPECT_EQ(ids.length(), 1) << "the caller's ids are kept";
    EXPECT_FALSE(std::filesystem::exists(dir + "/item.dwg"));
    // Clears any queued input that was left over before the next case.
    line_.reset();
  }

  AcDbObjectIdArray ids;
  // The user selects all three entities and picks 5,5 as the base point.
  line_.queueScript(L"ALL\n\n5,5\n");
  ASSERT_TRUE(SharedkitUtils::UserSelCreateBlockRecord(path, ids, true)) << CodePage::ToUtf8(line_.transcript());
  // On success the caller's ids are replaced by the three selected entities.
  EXPECT_EQ(ids.length(), 3);
  EXPECT_TRUE(ids.contains(line) && ids.contains(circle));
  AcDbDatabase written(false);
  // The path given has no extension, and the drawing is written as item.dwg.
  ASSERT_EQ(written.readDwgFile(CodePage::FromUtf8(dir + "/item.dwg").c_str()), Acad::eOk);
  AcDbBlockTableRecordPointer ms(written.modelSpaceId(), AcDb::kForRead);
  ASSERT_EQ(ms.openStatus(), Acad::eOk);
  int lines = 0, circles = 0, refs = 0;
  for (const auto& id : ms->entityIds()) {
    // Exploding the reference can leave erased entities in the written model space, so they are
    // not counted.
    if (id.isErased()) continue;
    lines += AcDbLine::cast(id.stub()->object) != nullptr;
    circles += AcDbCircle::cast(id.stub()->object) != nullptr;
    refs += AcDbBlockReference::cast(id.stub()->object) != nullptr;
  }
  EXPECT_EQ(lines, 2) << "the line and the reference's exploded line";
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(refs, 0);
  AcDbBlockTablePointer bt(&written, AcDb::kForRead);
  EXPECT_FALSE(bt->has(L"柱")) << "the exploded block is purged";
  // The drawing the user works in is as it was.
  AcDbBlockTableRecordPointer own(db->modelSpaceId(), AcDb::kForRead);
  int live = 0;
  for (const auto& id : own->entityIds()) live += !id.isErased();
  // The source drawing's three entities are still live; the export leaves them in place.
  EXPECT_EQ(live, 3);
}

class FoldersTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    // Registry keys are kept under the test folder, so every test here starts without DisplayPath.
    setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
  }
};

TEST_F(FoldersTest, FoldersFollowTheInstallFolderOfTheRegistry) {
  // With no DisplayPath in the registry, the ini path is relative: just sys\ProductReg.ini.
  EXPECT_EQ(CString(L"sys\\ProductReg.ini"), SharedkitUtils::GetProductRegFileName());
  CRegistryManager reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
  ASSERT_TRUE(reg.WriteString(L"DisplayPath", L"C:\\Kestran\\"));
  EXPECT_EQ(CString(L"C:\\Kestran\\"), SharedkitUtils::GetRootDir());
  EXPECT_EQ(CString(L"C:\\Kestran\\sys\\"), SharedkitUtils::GetSysDir());
  EXPECT_EQ(CString(L"C:\\Kestran\\sys\\ProductReg.ini"), SharedkitUtils::GetProductRegFileName());
  // GetTempDir also creates the Temp folder under the install folder, which the next check shows.
  EXPECT_EQ(CString(L"C:\\Kestran\\Temp\\"), SharedkitUtils::GetTempDir());
  EXPECT_TRUE(Exists(OnC("Kestran/Temp")));
}

}  // namespace
