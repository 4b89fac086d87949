#include "SharedkitUtils.h"

#include "AcDbUtils.h"
#include "CadHostFixture.h"
#include "ProductData.h"
#include "RegistryManager.h"
#include "TestFolder.h"

#include "cad/AcDbCircle.h"
#include "cad/AcDbLine.h"
#include "cad/AcDbObjectPointer.h"

#include <cstdlib>
#include <vector>

namespace {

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
    s.Format(shapes[i % 8], (i * 37) % 23);
    arr.Add(s);
  }
  EXPECT_EQ(200, SharedkitUtils::SortStringArray(arr));
  EXPECT_EQ(200, arr.GetSize());
}

class BoundaryPtsTest : public CadHostTest {
 protected:
  AcDbObjectId Add(AcDbEntity* ent) {
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, AcDbUtils::Append(ent, id, db));
    ent->close();
    return id;
  }
};

TEST_F(BoundaryPtsTest, ZComesFromTheFirstEntityOnly) {
  AcDbObjectIdArray ids;
  ids.append(Add(new AcDbLine(AcGePoint3d(0, 0, 5), AcGePoint3d(10, 10, 5))));
  ids.append(Add(new AcDbCircle(AcGePoint3d(20, 0, 0), AcGeVector3d::kZAxis, 1)));
  AcGePoint3d lb(-100, -100, -100), rt(100, 100, 100);
  SharedkitUtils::GetBoundaryPts(ids, lb, rt);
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
  SharedkitUtils::GetBoundaryPts(AcDbObjectIdArray(), lb, rt);
  EXPECT_EQ(AcGePoint3d(0, 0, 3), lb);
  EXPECT_EQ(AcGePoint3d(1, 1, 4), rt);

  // The first id cannot be opened: the corners given are widened.
  AcDbObjectIdArray ids;
  ids.append(gone);
  ids.append(AcDbObjectId());
  ids.append(circle);
  SharedkitUtils::GetBoundaryPts(ids, lb, rt);
  EXPECT_EQ(AcGePoint3d(0, -1, 3), lb);
  EXPECT_EQ(AcGePoint3d(21, 1, 4), rt);
}

class FoldersTest : public TestFolder {
 protected:
  void SetUp() override {
    TestFolder::SetUp();
    setenv("KTN_REGISTRY_DIR", (root + "/registry").c_str(), 1);
  }
};

TEST_F(FoldersTest, FoldersFollowTheInstallFolderOfTheRegistry) {
  EXPECT_EQ(CString(L"sys\\ProductReg.ini"), SharedkitUtils::GetProductRegFileName());
  CRegistryManager reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.CreateKey(CProductData::GetProductKey()));
  ASSERT_TRUE(reg.WriteString(L"DisplayPath", L"C:\\Kestran\\"));
  EXPECT_EQ(CString(L"C:\\Kestran\\"), SharedkitUtils::GetRootDir());
  EXPECT_EQ(CString(L"C:\\Kestran\\sys\\"), SharedkitUtils::GetSysDir());
  EXPECT_EQ(CString(L"C:\\Kestran\\sys\\ProductReg.ini"), SharedkitUtils::GetProductRegFileName());
  EXPECT_EQ(CString(L"C:\\Kestran\\Temp\\"), SharedkitUtils::GetTempDir());
  EXPECT_TRUE(Exists(OnC("Kestran/Temp")));
}

}  // namespace
