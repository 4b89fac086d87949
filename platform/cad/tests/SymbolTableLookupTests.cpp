// Looking records up by name (erased ones only when asked) and objects up by handle text.
#include <gtest/gtest.h>

#include "CadTestUtil.h"

using namespace cadtest;

namespace {
void eraseRecord(AcDbObjectId id) {
  AcDbObjectPointer<AcDbObject> o(id, AcDb::kForWrite);
  ASSERT_EQ(o.openStatus(), Acad::eOk);
  ASSERT_EQ(o->erase(), Acad::eOk);
}
}  // namespace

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
