// Looking records up by name (erased ones only when asked, through renames and undo, in a time
// that does not grow with the table) and objects up by handle text.
#include <gtest/gtest.h>
#include <win/CodePage.h>

#include "CadTestUtil.h"
#include "cad/CadSymbolNameIndex.h"
#include "cad/CadUndoLog.h"

using namespace cadtest;

namespace {
void eraseRecord(AcDbObjectId id) {
  AcDbObjectPointer<AcDbObject> o(id, AcDb::kForWrite);
  ASSERT_EQ(o.openStatus(), Acad::eOk);
  ASSERT_EQ(o->erase(), Acad::eOk);
}

// The layer the table gives for the name (erased ones too when asked); null when none.
AcDbObjectId layerNamed(AcDbDatabase& db, const wchar_t* name, bool erased = false) {
  AcDbLayerTablePointer t(&db, AcDb::kForRead);
  AcDbObjectId id;
  t->getAt(name, id, erased);
  return id;
}

Acad::ErrorStatus rename(AcDbObjectId id, const wchar_t* name) {
  AcDbLayerTableRecordPointer r(id, AcDb::kForWrite);
  if (r.openStatus() != Acad::eOk) return r.openStatus();
  return r->setName(name);
}

// A drawing of n blocks, each with a line and placed once in model space, named 块<i>.
void addBlocks(AcDbDatabase& db, int n) {
  for (int i = 0; i < n; ++i) {
    const std::wstring name = L"块" + std::to_wstring(i);
    AcDbObjectId b = makeBlock(db, name.c_str(), {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, i, 0))});
    ASSERT_FALSE(b.isNull()) << i;
    add(db, new AcDbBlockReference(AcGePoint3d(i, 0, 0), b));
  }
}

// The work the name indexes did while `f` ran.
struct Work {
  uint64_t hashed = 0, compared = 0;
};
template <class F>
Work workOf(F f) {
  const uint64_t hashed = CadSymbolNameIndex::recordsHashed(), compared = CadSymbolNameIndex::namesCompared();
  f();
  return Work{CadSymbolNameIndex::recordsHashed() - hashed, CadSymbolNameIndex::namesCompared() - compared};
}
}  // namespace

// Each name asked for against the records it should find (null: none), at every step of a
// drawing's layers renamed, erased, made again and taken back and forth by undo: ASCII letters
// without case, every other character (Chinese ones, full-width letters) as it is.
TEST(SymbolTableLookup, NamesFollowRenamesErasingAndUndo) {
  AcDbDatabase db;
  CadUndoLog& undo = db.undoLog();
  AcDbObjectId wall, door, gate, wallAgain;
  struct Expect {
    const wchar_t* name;
    const AcDbObjectId* live;    // what a look-up finds
    const AcDbObjectId* erased;  // what a look-up that takes erased records finds
  };
  const AcDbObjectId none;
  auto check = [&](const char* step, std::initializer_list<Expect> expected) {
    SCOPED_TRACE(step);
    for (const Expect& e : expected) {
      EXPECT_EQ(layerNamed(db, e.name), *e.live) << CodePage::ToUtf8(e.name);
      EXPECT_EQ(layerNamed(db, e.name, true), *e.erased) << CodePage::ToUtf8(e.name);
      AcDbLayerTablePointer t(&db, AcDb::kForRead);
      EXPECT_EQ(t->has(e.name), !e.live->isNull()) << CodePage::ToUtf8(e.name);
    }
  };

  undo.beginGroup(L"ADD");
  wall = addLayer(db, L"墙体");
  door = addLayer(db, L"Door");
  gate = addLayer(db, L"门a");
  undo.endGroup();
  check("added", {{L"墙体", &wall, &wall},
                  {L"DOOR", &door, &door},
                  {L"door", &door, &door},
                  {L"门A", &gate, &gate},
                  {L"门a", &gate, &gate},
                  {L"门Ａ", &none, &none},
                  {L"墙", &none, &none},
                  {L"墙体 ", &none, &none}});

  undo.beginGroup(L"RENAME");
  EXPECT_EQ(rename(door, L"窗b"), Acad::eOk);
  EXPECT_EQ(rename(gate, L"窗B"), Acad::eDuplicateRecordName);
  EXPECT_EQ(rename(door, L"窗B"), Acad::eOk);  // its own name in other capitals
  undo.endGroup();
  check("renamed", {{L"door", &none, &none}, {L"窗b", &door, &door}, {L"门A", &gate, &gate}});

  undo.beginGroup(L"ERASE");
  eraseRecord(wall);
  check("erased", {{L"墙体", &none, &wall}});
  wallAgain = addLayer(db, L"墙体");
  ASSERT_FALSE(wallAgain.isNull());
  undo.endGroup();
  check("made again", {{L"墙体", &wallAgain, &wallAgain}});
  {
    AcDbLayerTablePointer t(&db, AcDb::kForRead);
    EXPECT_TRUE(t->has(wallAgain));
    EXPECT_FALSE(t->has(wall));
  }

  ASSERT_EQ(undo.undo(1), 1);
  check("erasing undone", {{L"墙体", &wall, &wall}, {L"窗B", &door, &door}});
  ASSERT_EQ(undo.redo(), 1);
  check("erasing redone", {{L"墙体", &wallAgain, &wallAgain}, {L"窗b", &door, &door}});
  ASSERT_EQ(undo.undo(2), 2);
  check("renaming undone", {{L"door", &door, &door}, {L"窗b", &none, &none}, {L"墙体", &wall, &wall}});
  ASSERT_EQ(undo.redo(), 2);
  check("renaming redone", {{L"door", &none, &none}, {L"窗B", &door, &door}, {L"墙体", &wallAgain, &wallAgain}});
  // The erased record given back, and the name taken back by renaming the new one.
  undo.beginGroup(L"RENAME");
  EXPECT_EQ(rename(wallAgain, L"墙体2"), Acad::eOk);
  undo.endGroup();
  undo.beginGroup(L"UNERASE");
  {
    AcDbObjectPointer<AcDbObject> o(wall, AcDb::kForWrite, true);
    ASSERT_EQ(o.openStatus(), Acad::eOk);
    ASSERT_EQ(o->erase(false), Acad::eOk);
  }
  undo.endGroup();
  check("given back", {{L"墙体", &wall, &wall}, {L"墙体2", &wallAgain, &wallAgain}});
  ASSERT_EQ(undo.undo(2), 2);
  check("both undone", {{L"墙体", &wallAgain, &wallAgain}, {L"墙体2", &none, &none}});
}

// A look-up compares the name asked for with one record (none when no record has it), and each
// record is hashed once, whether the table holds a thousand records or sixteen thousand; reading
// and writing a drawing of blocks costs the same per block at either size.
TEST(SymbolTableLookup, WorkPerNameDoesNotGrowWithTheTable) {
  const std::string dir = tempDir("symbol-table-work");
  double readPerBlock[2] = {0, 0};
  int at = 0;
  for (int n : {1000, 16000}) {
    SCOPED_TRACE(n);
    AcDbDatabase db;
    const Work made = workOf([&] { addBlocks(db, n); });
    EXPECT_LE(made.hashed, uint64_t(n) + 8);
    EXPECT_LE(made.compared, uint64_t(6) * n);  // a few look-ups of names there per block made
    const Work asked = workOf([&] {
      AcDbBlockTablePointer bt(&db, AcDb::kForRead);
      for (int i = 0; i < n; ++i) {
        AcDbObjectId id;
        EXPECT_EQ(bt->getAt((L"块" + std::to_wstring(i)).c_str(), id), Acad::eOk);
        EXPECT_EQ(bt->getAt((L"无" + std::to_wstring(i)).c_str(), id), Acad::eKeyNotFound);
      }
    });
    EXPECT_EQ(asked.hashed, 0u);
    EXPECT_EQ(asked.compared, uint64_t(n));
    const std::string file = dir + "/blocks" + std::to_string(n) + ".dxf";
    const Work written = workOf([&] { ASSERT_EQ(db.saveAs(wide(file).c_str()), Acad::eOk); });
    EXPECT_LE(written.hashed + written.compared, 16u);
    AcDbDatabase back(false);
    const Work read = workOf([&] { ASSERT_EQ(back.readDwgFile(wide(file).c_str()), Acad::eOk); });
    AcDbBlockTablePointer bt(&back, AcDb::kForRead);
    EXPECT_TRUE(bt->has((L"块" + std::to_wstring(n - 1)).c_str()));
    readPerBlock[at++] = double(read.hashed + read.compared) / n;
  }
  EXPECT_LE(readPerBlock[0], 6.0);
  EXPECT_LE(readPerBlock[1], readPerBlock[0] * 1.1);
}

TEST(SymbolTableLookup, ErasedRecordsOnlyWhenAskedAndLiveOnesFirst) {
  AcDbDatabase db;
  AcDbObjectId old = addLayer(db, L"墙体");
  ASSERT_FALSE(old.isNull());
  eraseRecord(old);
  {
    AcDbLayerTablePointer t(&db, AcDb::kForRead);
    AcDbObjectId id;
    EXPECT_EQ(t->getAt(L"墙体", id), Acad::eKeyNotFound);
    EXPECT_TRUE(id.isNull());
    EXPECT_FALSE(t->has(L"墙体"));
    EXPECT_EQ(t->getAt(L"墙体", id, true), Acad::eOk);
    EXPECT_EQ(id, old);
    // Opening it is refused unless the erased record is asked for.
    AcDbLayerTableRecord* rec = nullptr;
    EXPECT_EQ(t->getAt(L"墙体", rec, AcDb::kForRead), Acad::eKeyNotFound);
    EXPECT_EQ(AcDbLayerTableRecordPointer(old, AcDb::kForRead).openStatus(), Acad::eWasErased);
    EXPECT_EQ(AcDbLayerTableRecordPointer(old, AcDb::kForWrite).openStatus(), Acad::eWasErased);
    ASSERT_EQ(t->getAt(L"墙体", rec, AcDb::kForRead, true), Acad::eOk);
    EXPECT_TRUE(rec->isErased());
    rec->close();
  }
  // The name used again: both look-ups find the live record.
  AcDbObjectId again = addLayer(db, L"墙体");
  ASSERT_FALSE(again.isNull());
  ASSERT_NE(again, old);
  AcDbLayerTablePointer t(&db, AcDb::kForRead);
  for (bool withErased : {false, true}) {
    AcDbObjectId id;
    EXPECT_EQ(t->getAt(L"墙体", id, withErased), Acad::eOk);
    EXPECT_EQ(id, again) << withErased;
  }
}

TEST(SymbolTableLookup, AnEntityCannotBePutOnAnErasedLayer) {
  AcDbDatabase db;
  AcDbObjectId layer = addLayer(db, L"临时");
  AcDbObjectId line = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  eraseRecord(layer);
  AcDbEntityPointer e(line, AcDb::kForWrite);
  ASSERT_EQ(e.openStatus(), Acad::eOk);
  EXPECT_EQ(e->setLayer(layer), Acad::eWasErased);
  EXPECT_EQ(e->layerId(), db.layerZero());
  EXPECT_EQ(e->setLayer(L"临时"), Acad::eKeyNotFound);
}

TEST(SymbolTableLookup, HandlesFromStrictHexadecimalText) {
  AcDbDatabase db;
  AcDbObjectId line = add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  const uint64_t h = line.handle().value();
  ASSERT_GT(h, 0x10u) << "a handle of two hexadecimal digits or more";
  const std::wstring upper = line.handle().text();
  std::wstring lower = upper;
  for (wchar_t& c : lower) c = (wchar_t)towlower(c);
  struct Case {
    std::wstring text;
    uint64_t value;  // 0: no object
  } cases[] = {
      {upper, h},
      {lower, h},
      {L"000" + upper, h},
      {L"ffffffffffffffff", 0xffffffffffffffffull},
      {L"", 0},
      {L"1G", 0},
      {L"G1", 0},
      {L" " + upper, 0},
      {upper + L" ", 0},
      {L"0x" + upper, 0},
      {L"-1", 0},
      {L"+" + upper, 0},
      {L"10000000000000000", 0},  // seventeen digits
      {L"1,2", 0},
      {L"１２", 0},  // full-width digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcDbHandle(c.text.c_str()).value(), c.value) << c.text.c_str();
    AcDbObjectId id;
    Acad::ErrorStatus es = db.getAcDbObjectId(id, false, AcDbHandle(c.text.c_str()));
    if (c.value == h) {
      EXPECT_EQ(es, Acad::eOk) << c.text.c_str();
      EXPECT_EQ(id, line) << c.text.c_str();
    } else {
      EXPECT_NE(es, Acad::eOk) << c.text.c_str();
      EXPECT_TRUE(id.isNull()) << c.text.c_str();
    }
  }
  EXPECT_TRUE(AcDbHandle(nullptr).isNull());
}
