// A block's draw-order table: entities moved to the top or the bottom keep their order among
// themselves, what is not in the block is refused, and the order survives the DXF writer and
// reader.
#include <gtest/gtest.h>

#include "CadHostFixture.h"
#include "cad/AcDbBlockTable.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSortentsTable.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "TestPaths.h"

namespace {

// Four lines in model space, line i running from (0,i) to (1,i), so an index, an id and a y value
// all name the same line; the tests build id arrays by index and, after a reload where ids differ,
// recognise lines by y.
class SortentsTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    // Model space is opened for write anew on each pass and closed by its pointer at the end of
    // it; each line is closed once appended and its id kept in lines[i].
    for (int i = 0; i < 4; ++i) {
      auto* line = new AcDbLine(AcGePoint3d(0, i, 0), AcGePoint3d(1, i, 0));
      AcDbBlockTableRecordPointer model(db->modelSpaceId(), AcDb::kForWrite);
      ASSERT_EQ(Acad::eOk, model->appendAcDbEntity(lines[i], line));
      line->close();
    }
  }
  // EXPECT rather than ASSERT, since gtest's ASSERT macros can only return from a void function; a
  // failure is recorded and whatever ids were got are returned.
  AcDbObjectIdArray Order(const AcDbSortentsTable& t) {
    AcDbObjectIdArray ids;
    EXPECT_EQ(Acad::eOk, t.getFullDrawOrder(ids));
    return ids;
  }
  // The ids in the order listed; the table's calls below receive that order as given, and the
  // tests check what they make of it.
  AcDbObjectIdArray Ids(std::initializer_list<int> which) {
    AcDbObjectIdArray ids;
    for (int i : which) ids.append(lines[i]);
    return ids;
  }
  AcDbObjectId lines[4];
};

TEST_F(SortentsTest, MovedEntitiesKeepTheirOrderAmongThemselves) {
  // The table is never added to the database; setBlockId alone ties it to model space, whose own
  // entity order is the full draw order while nothing has been moved.
  AcDbSortentsTable table;
  table.setBlockId(db->modelSpaceId());
  EXPECT_EQ(Ids({0, 1, 2, 3}), Order(table));
  EXPECT_EQ(Acad::eOk, table.moveToTop(Ids({1, 0})));
  EXPECT_EQ(Ids({2, 3, 0, 1}), Order(table));
  EXPECT_EQ(Acad::eOk, table.moveToBottom(Ids({1})));
  EXPECT_EQ(Ids({1, 2, 3, 0}), Order(table));
  // Back where they began: no entity needs a sort handle of its own.
  EXPECT_EQ(Acad::eOk, table.moveToTop(Ids({2, 3, 0})));
  EXPECT_EQ(Ids({1, 2, 3, 0}), Order(table));
  // From 1,2,3,0, moving 0 to the bottom gives 0,1,2,3, and moving 2 and 3 to the top then leaves
  // that order unchanged.
  EXPECT_EQ(Acad::eOk, table.moveToBottom(Ids({0})));
  EXPECT_EQ(Acad::eOk, table.moveToTop(Ids({2, 3})));
  EXPECT_EQ(Ids({0, 1, 2, 3}), Order(table));
  EXPECT_TRUE(table.entries().empty());
  // Nothing of the block: refused.
  AcDbObjectIdArray none;
  // The block record's own id, which the block does not hold as an entity.
  none.append(db->modelSpaceId());
  EXPECT_EQ(Acad::eInvalidInput, table.moveToTop(none));
}

TEST_F(SortentsTest, TheOrderSurvivesTheDxfWriterAndReader) {
  AcDbObjectId tableId, dictId;
  {
    AcDbBlockTableRecordPointer model(db->modelSpaceId(), AcDb::kForWrite);
    // The table goes under ACAD_SORTENTS in model space's extension dictionary, made here; the
    // pointer closes the record at the brace, before the dictionary is opened.
    ASSERT_EQ(Acad::eOk, model->createExtensionDictionary());
    dictId = model->extensionDictionary();
  }
  {
    AcDbObjectPointer<AcDbDictionary> dict(dictId, AcDb::kForWrite);
    auto* table = new AcDbSortentsTable();
    table->setBlockId(db->modelSpaceId());
    ASSERT_EQ(Acad::eOk, dict->setAt(L"ACAD_SORTENTS", table, tableId));
    // Made after the table joins the database, so the order written is 3,0,1,2.
    ASSERT_EQ(Acad::eOk, table->moveToBottom(Ids({3})));
    table->close();
  }
  const std::string file = cadtest::tempDir("sortents") + "/sortents.dxf";
  ASSERT_EQ(Acad::eOk, db->saveAs(cadtest::wide(file).c_str()));
  // No default drawing is built, so the database holds only what is read from the file.
  AcDbDatabase read(false, true);
  ASSERT_EQ(Acad::eOk, read.readDwgFile(cadtest::wide(file).c_str()));
  AcDbObjectId readId;
  {
    AcDbBlockTableRecordPointer model(read.modelSpaceId(), AcDb::kForRead);
    ASSERT_EQ(Acad::eOk, model.openStatus());
    AcDbObjectPointer<AcDbDictionary> dict(model->extensionDictionary(), AcDb::kForRead);
    ASSERT_EQ(Acad::eOk, dict.openStatus());
    ASSERT_EQ(Acad::eOk, dict->getAt(L"ACAD_SORTENTS", readId));
  }
  AcDbObjectPointer<AcDbSortentsTable> table(readId, AcDb::kForRead);
  ASSERT_EQ(Acad::eOk, table.openStatus());
  AcDbObjectIdArray order;
  ASSERT_EQ(Acad::eOk, table->getFullDrawOrder(order));
  ASSERT_EQ(4, order.length());
  std::vector<double> ys;
  // Ids change on reading, so each line is known by its start y, which equals its index from
  // SetUp.
  for (int i = 0; i < order.length(); ++i) {
    AcDbObjectPointer<AcDbLine> line(order[i], AcDb::kForRead);
    ASSERT_EQ(Acad::eOk, line.openStatus());
    ys.push_back(line->startPoint().y);
  }
  EXPECT_EQ((std::vector<double>{3, 0, 1, 2}), ys);
}

}  // namespace
