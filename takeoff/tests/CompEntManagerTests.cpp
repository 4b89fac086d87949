// The take-off record: its layout, the readers, the refusals that leave an entity as it was,
// the multiplier of a scaled entity, the shown values and the component's layer.
#include "TakeoffFixture.h"

#include <algorithm>
#include <functional>

#include "cad/AcGeMatrix3d.h"
#include "cad/CadRbChain.h"

using Items = std::vector<std::pair<int, std::wstring>>;

TEST_F(TakeoffTest, RecordIsWrittenInTheLayoutAndReadBack) {
  AcDbObjectId id = addLine(0, 0, 2500, 0);
  ASSERT_TRUE(write(id, KTN::CompTypeLine, L"外墙240", -2500, 3, 7));
  // The chain holds: application name (1001), type as a 16-bit integer (1070), name (1000),
  // quantity (1040), multiplier as a scale factor (1042), group (1071), then a 1071 copy of the
  // multiplier and a 1071 repeat of the group it was written with.
  EXPECT_EQ(takeofftest::RecordItems(id), (Items{{1001, L"KTN_NUMBER"},
                                                 {1070, L"1"},
                                                 {1000, L"外墙240"},
                                                 {1040, L"-2500"},
                                                 {1042, L"3"},
                                                 {1071, L"7"},
                                                 {1071, L"3"},
                                                 {1071, L"7"}}));
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  int type = -1, multiplier = 0;
  CString name;
  double quantity = 0;
  Adesk::Int32 group = 0;
  // Each reader finds its own item in the record; the negative quantity comes back unchanged.
  EXPECT_TRUE(CCompEntManager::GetCompType(e, type));
  EXPECT_TRUE(CCompEntManager::GetCompName(e, name));
  EXPECT_TRUE(CCompEntManager::GetQuantity(e, quantity));
  EXPECT_TRUE(CCompEntManager::GetMultiplier(e, multiplier));
  EXPECT_TRUE(CCompEntManager::GetGroupNumber(e, group));
  EXPECT_EQ(type, 1);
  EXPECT_EQ(name, CString(L"外墙240"));
  EXPECT_EQ(quantity, -2500);
  EXPECT_EQ(multiplier, 3);
  EXPECT_EQ(group, 7);
}

TEST_F(TakeoffTest, RewritingReplacesTheValuesInPlaceAndKeepsOtherItems) {
  AcDbObjectId id = addLine(0, 0, 10, 0);
  ASSERT_TRUE(write(id, KTN::CompTypeLine, L"外墙240", 10, 1, 2));
  {
    // Something the take-off does not know follows its items; it stays where it is.
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
    // xData given the application name returns only this application's part, starting at its 1001
    // item, as a chain the test must release.
    resbuf* chain = e->xData(CCompEntManager::AppName());
    resbuf* tail = chain;
    while (tail->rbnext) tail = tail->rbnext;
    // The unknown string item goes after the group repeat, the record's last item.
    tail->rbnext = cadRbText(1000, L"备注");
    ASSERT_EQ(e->setXData(chain), Acad::eOk);
    acutRelRb(chain);
  }
  // Multiplier 0 comes back as 1 in both the 1042 item and its copy, while 备注 stays last.
  ASSERT_TRUE(write(id, KTN::CompTypeArea, L"", 4.5, 0, 9));
  EXPECT_EQ(takeofftest::RecordItems(id), (Items{{1001, L"KTN_NUMBER"},
                                                 {1070, L"2"},
                                                 {1000, L""},
                                                 {1040, L"4.5"},
                                                 {1042, L"1"},
                                                 {1071, L"9"},
                                                 {1071, L"1"},
                                                 {1071, L"9"},
                                                 {1000, L"备注"}}))
      << "one record, the new group, a multiplier of at least 1";
}

TEST_F(TakeoffTest, RefusedWritesLeaveTheEntityAsItWas) {
  // The layer starts unlocked, so the locked case can put a line on it before locking it.
  AcDbObjectId locked = cadtest::addLayer(*db, L"锁定");
  (void)locked;
  struct Case {
    const char* what;
    std::function<AcDbObjectId()> make;
    const wchar_t* name;
  };
  // 300 characters, more than a 1000 string item can hold.
  const std::wstring longName(300, L'墙');
  const Case cases[] = {
      {"a name longer than the host keeps", [&] { return addLine(0, 0, 1, 0); }, longName.c_str()},
      {"data of the entity beyond the host's limit",
       [&] {
         AcDbObjectId id = addLine(0, 0, 1, 0);
         acdbRegApp(L"OTHER", db);
         AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
         resbuf* chain = cadRbText(1001, L"OTHER");
         resbuf* tail = chain;
         // 64 items of 250 characters plus one of 80 leave too little room under the host's limit
         // for the record.
         for (int i = 0; i < 64; ++i) tail = tail->rbnext = cadRbText(1000, std::wstring(250, L'x').c_str());
         tail->rbnext = cadRbText(1000, std::wstring(80, L'x').c_str());  // 16349 bytes in all
         EXPECT_EQ(e->setXData(chain), Acad::eOk);
         acutRelRb(chain);
         return id;
       },
       L"外墙240"},
      {"an entity on a locked layer",
       [&] {
         // The line goes onto the layer while it is unlocked; the layer is locked only after the
         // line is added.
         auto* l = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
         l->setLayer(L"锁定");
         AcDbObjectId id = add(l);
         AcDbLayerTablePointer t(db, AcDb::kForRead);
         AcDbObjectId layerId;
         t->getAt(L"锁定", layerId);
         AcDbObjectPointer<AcDbLayerTableRecord> r(layerId, AcDb::kForWrite);
         r->setIsLocked(true);
         return id;
       },
       L"外墙240"},
      {"an erased entity",
       [&] {
         AcDbObjectId id = addLine(0, 0, 1, 0);
         AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
         e->erase();
         return id;
       },
       L"外墙240"},
  };
  for (const Case& c : cases) {
    AcDbObjectId id = c.make();
    // Items before the refused write, to show it changed nothing.
    Items before = takeofftest::RecordItems(id);
    CCompEntManager manager(KTN::CompTypeLine, c.name);
    EXPECT_FALSE(manager.WriteXData(100, 2, id)) << c.what;
    EXPECT_EQ(takeofftest::RecordItems(id), before) << c.what;
    AcDbObjectIdArray ids;
    ids.append(id);
    ids.append(addLine(0, 5, 1, 5));
    // The array overload returns the number of entities not written. The long name fails on both
    // entities, giving 2; in the other cases only the refused entity fails beside a fresh line,
    // giving 1.
    EXPECT_EQ(manager.WriteXData(100, 2, ids), c.name == longName.c_str() ? 2 : 1) << c.what;
  }
  // An entity open for read only is not written either.
  AcDbObjectId id = addLine(0, 0, 1, 0);
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  // The entity is open for read only, so writing through its pointer fails, and HasRecord shows no
  // record appeared.
  EXPECT_FALSE(CCompEntManager(KTN::CompTypeLine, L"外墙240").WriteXData(1, 1, e.object()));
  EXPECT_FALSE(CCompEntManager::HasRecord(e.object()));
}

// Every entity written in one batch holds what writing it alone gives: the entities without data
// of their own, written after the first, as much as those holding another application's data or
// a record already. Rewriting one afterwards leaves the others as they were.
TEST_F(TakeoffTest, BatchWriteGivesEachEntityWhatWritingItAloneGives) {
  acdbRegApp(L"OTHER", db);
  // Reads the data of every application, not only this one, with values as text so whole chains
  // compare with ==.
  auto allItems = [](AcDbObjectId id) {
    std::vector<std::pair<int, std::wstring>> items;
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
    resbuf* chain = e->xData();
    for (const resbuf* r = chain; r; r = r->rbnext) {
      std::wstring v;
      if (r->restype == 1000 || r->restype == 1001) v = r->resval.rstring ? r->resval.rstring : L"";
      if (r->restype == 1070) v = std::to_wstring(r->resval.rint);
      if (r->restype == 1071) v = std::to_wstring(r->resval.rlong);
      if (r->restype == 1040 || r->restype == 1042) v = std::to_wstring(r->resval.rreal);
      items.emplace_back(r->restype, v);
    }
    acutRelRb(chain);
    return items;
  };
  enum Held { kNothing, kOther, kRecord };
  // Makes an entity holding nothing, another application's data, or an older area record with
  // group 4.
  auto make = [&](Held held) {
    AcDbObjectId id = addLine(0, 0, 1, 0);
    if (held == kRecord) {
      EXPECT_TRUE(write(id, KTN::CompTypeArea, L"旧", 9, 3, 4));
    }
    if (held == kOther) {
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
      resbuf* chain = cadRbText(1001, L"OTHER");
      chain->rbnext = cadRbText(1000, L"x");
      EXPECT_EQ(e->setXData(chain), Acad::eOk);
      acutRelRb(chain);
    }
    return id;
  };
  // Bare entities stand first and after entities holding data, so they are written after different
  // predecessors in the batch.
  const Held helds[] = {kNothing, kOther, kNothing, kRecord, kNothing, kNothing};
  AcDbObjectIdArray batch;
  std::vector<AcDbObjectId> alone;
  for (Held held : helds) {
    batch.append(make(held));
    alone.push_back(make(held));
  }
  // The counter is set before any write. Batch and single writes must give identical items, so
  // group -1 resolves to the same group in each.
  TakeoffState::SetGroupCounter(11);
  const CCompEntManager manager(KTN::CompTypePoint, L"M1021");
  // 0: no entity in the batch was left unwritten.
  EXPECT_EQ(manager.WriteXData(-1, 2, batch), 0);
  for (AcDbObjectId id : alone) EXPECT_TRUE(manager.WriteXData(-1, 2, id));
  for (size_t i = 0; i < alone.size(); ++i)
    EXPECT_EQ(allItems(batch[static_cast<int>(i)]), allItems(alone[i])) << "entity " << i;

  // Rewriting the first batch entity must leave the others alone, so no chain is shared between
  // them.
  EXPECT_TRUE(write(batch[0], KTN::CompTypeLine, L"改", 5, 1, 12));
  EXPECT_EQ(takeofftest::RecordItems(batch[0]).at(2), (std::pair<int, std::wstring>{1000, L"改"}));
  for (size_t i = 1; i < alone.size(); ++i)
    EXPECT_EQ(allItems(batch[static_cast<int>(i)]), allItems(alone[i])) << "entity " << i;
}

TEST_F(TakeoffTest, ScaledEntityKeepsItsMultiplier) {
  // The host scales 1042 items with their entity; the record must still give the multiplier.
  struct Case {
    const char* what;
    double scale;
  } cases[] = {{"shrunk to a tenth", 0.1}, {"halved", 0.5}, {"doubled", 2.0}, {"a third", 1.0 / 3}};
  for (const Case& c : cases) {
    AcDbObjectId id = add(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 100));
    ASSERT_TRUE(write(id, KTN::CompTypePoint, L"M1021", 1, 3, 4));
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
    ASSERT_EQ(e->transformBy(AcGeMatrix3d::scaling(c.scale)), Acad::eOk);
    // What the host leaves in the 1042 item after the scaling.
    resbuf* chain = e->xData(CCompEntManager::AppName());
    for (resbuf* r = chain; r; r = r->rbnext)
      if (r->restype == 1042) r->resval.rreal = 3 * c.scale;
    ASSERT_EQ(e->setXData(chain), Acad::eOk);
    acutRelRb(chain);
    int multiplier = 0;
    EXPECT_TRUE(CCompEntManager::GetMultiplier(e, multiplier));
    // Still 3, the value of the 1071 copy written with group 4.
    EXPECT_EQ(multiplier, 3) << c.what;
    e.close();
    CCompEntManager::RecordView view;
    ASSERT_EQ(CCompEntManager::GetRecordView(id, view), Acad::eOk);
    EXPECT_EQ(view.total, 3) << c.what;
    // The total is quantity 1 times multiplier 3, and the formula shows it.
    EXPECT_EQ(view.formula, CString(L"1*3")) << c.what;
  }
}

TEST_F(TakeoffTest, RecordWithoutTheIntegerCopyReadsItsRealToTheNearestWholeMultiplier) {
  // Records of the bare layout (written elsewhere), and a copy left from an earlier group.
  struct Case {
    double real;
    std::vector<int> extra;  // 1071 items after the group number 5
    int expected;
  } cases[] = {
      {3.0, {}, 3},     {2.9999999, {}, 3}, {0.3, {}, 1},
      {-2, {}, 1},      {4.0, {7, 4}, 4},  // the copy was written with group 4: stale
      {4.0, {7, 5}, 7},                    // the copy belongs to the group: it wins
      {4.0, {0, 5}, 4},                    // a copy below 1 is no multiplier
  };
  // setXData accepts the application name only once it is registered.
  acdbRegApp(CCompEntManager::AppName(), db);
  // Without a copy, the real is rounded to the nearest whole number and raised to at least 1:
  // 2.9999999 gives 3, while 0.3 and -2 give 1. A copy counts only when the group after it is 5
  // and it is at least 1.
  for (const Case& c : cases) {
    AcDbObjectId id = addLine(0, 0, 1, 0);
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
    // A chain with no copy: application, type, name, quantity, real, then group 5; acutBuildList
    // stops at the final 0.
    resbuf* chain = acutBuildList(1001, L"KTN_NUMBER", 1070, 0, 1000, L"C1518", 1040, 2.0, 1042, c.real, 1071, 5, 0);
    resbuf* tail = chain;
    while (tail->rbnext) tail = tail->rbnext;
    // Appends the extra 1071 items: first the copy, then the group it claims.
    for (int v : c.extra) {
      tail = tail->rbnext = acutNewRb(1071);
      tail->resval.rlong = v;
    }
    ASSERT_EQ(e->setXData(chain), Acad::eOk);
    acutRelRb(chain);
    int multiplier = 0;
    EXPECT_TRUE(CCompEntManager::GetMultiplier(e, multiplier));
    EXPECT_EQ(multiplier, c.expected) << c.real << " with " << c.extra.size() << " extra items";
  }
}

// The whole record read at once gives what each single reader gives, whatever the chain holds:
// items missing, doubled, out of order or among items the take-off does not know.
namespace {
// The record read at once holds what the single readers each give (read at once only when they
// all find their item).
void ExpectRecordAsSingleReadersGiveIt(AcDbObjectPointer<AcDbEntity>& e) {
  // The && chain fills single reader by reader and stops at the first that fails, so each is true
  // only when all five find their item.
  CCompEntManager::Record single, whole;
  const bool each = CCompEntManager::GetCompType(e, single.type) && CCompEntManager::GetCompName(e, single.name) &&
                    CCompEntManager::GetQuantity(e, single.quantity) &&
                    CCompEntManager::GetMultiplier(e, single.multiplier) &&
                    CCompEntManager::GetGroupNumber(e, single.group);
  // ReadRecord must succeed exactly when all five single readers do.
  ASSERT_EQ(CCompEntManager::ReadRecord(e.object(), whole), each);
  if (!each) return;
  EXPECT_EQ(whole.type, single.type);
  EXPECT_EQ(whole.name, single.name);
  EXPECT_EQ(whole.quantity, single.quantity);
  EXPECT_EQ(whole.multiplier, single.multiplier);
  EXPECT_EQ(whole.group, single.group);
}
}  // namespace

TEST_F(TakeoffTest, RecordReadAtOnceAgreesWithTheSingleReaders) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, double>> items;  // after the application; 1000 items hold "N<value>"
  } cases[] = {
      // The real scaled to 1.2; the integer copy, written with the group, keeps 4.
      {"the layout", {{1070, 1}, {1000, 1}, {1040, -2500}, {1042, 1.2}, {1071, 7}, {1071, 4}, {1071, 7}}},
      {"no type", {{1000, 1}, {1040, 2}, {1042, 3}, {1071, 7}}},
      {"no name", {{1070, 1}, {1040, 2}, {1042, 3}, {1071, 7}}},
      {"no quantity", {{1070, 1}, {1000, 1}, {1042, 3}, {1071, 7}}},
      {"no multiplier", {{1070, 1}, {1000, 1}, {1040, 2}, {1071, 7}, {1071, 3}, {1071, 7}}},
      {"no group", {{1070, 1}, {1000, 1}, {1040, 2}, {1042, 3}}},
      {"nothing but the application", {}},
      {"every item twice, the first counts",
       {{1070, 2}, {1070, 3}, {1000, 1}, {1000, 2}, {1040, 5}, {1040, 6}, {1042, 4}, {1042, 9}, {1071, 8}, {1071, 4},
        {1071, 8}, {1071, 5}}},
      {"backwards among unknown items",
       {{1002, 0}, {1071, 9}, {1071, 2}, {1071, 9}, {1041, 1}, {1042, 2}, {1040, 3}, {1070, 5}, {1000, 4}, {1010, 0}}},
      {"the copy of another group", {{1070, 1}, {1000, 1}, {1040, 2}, {1042, 2.6}, {1071, 7}, {1071, 5}, {1071, 6}}},
      {"a copy without its group", {{1070, 1}, {1000, 1}, {1040, 2}, {1042, 0.2}, {1071, 7}, {1071, 3}}},
  };
  acdbRegApp(CCompEntManager::AppName(), db);
  const double origin[3] = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcDbObjectId id = addLine(0, 0, 1, 0);
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
    // The chain opens with the application name; the items follow in the order given.
    resbuf* chain = cadRbText(1001, CCompEntManager::AppName());
    resbuf* tail = chain;
    for (const auto& [code, value] : c.items) {
      if (code == 1000 || code == 1002) {
        // A 1002 entry becomes an opening and a closing brace in a row, an empty nested group that
        // the readers must step over.
        tail = tail->rbnext = cadRbText(code, code == 1002 ? L"{" : (L"N" + std::to_wstring(value)).c_str());
        if (code == 1002) tail = tail->rbnext = cadRbText(1002, L"}");
        continue;
      }
      tail = tail->rbnext = acutNewRb(code);
      if (code == 1070) tail->resval.rint = static_cast<short>(value);
      if (code == 1071) tail->resval.rlong = static_cast<int>(value);
      if (code == 1040 || code == 1041 || code == 1042) tail->resval.rreal = value;
      // A 1010 item carries a point, here the origin.
      if (code == 1010) std::copy(origin, origin + 3, tail->resval.rpoint);
    }
    ASSERT_EQ(e->setXData(chain), Acad::eOk);
    acutRelRb(chain);

    ExpectRecordAsSingleReadersGiveIt(e);
  }
}

// The same agreement where the object holds other applications' data too, its chain kept as
// loose buffers or packed: the record is the run its application's data gives, from the first item
// naming the application (in any case) up to the next naming another, nothing before or after.
TEST_F(TakeoffTest, RecordReadAmongOtherApplicationsAgreesWithTheSingleReaders) {
  using Run = std::pair<const wchar_t*, std::vector<std::pair<int, double>>>;  // application, items
  // A complete record shared by several cases.
  const std::vector<std::pair<int, double>> full = {{1070, 1}, {1000, 1}, {1040, 2}, {1042, 3}, {1071, 7}};
  struct Case {
    const char* what;
    std::vector<Run> runs;
  } cases[] = {
      {"another application's record first", {{L"OTHER", {{1070, 9}, {1000, 9}, {1040, 9}, {1042, 9}, {1071, 9}}},
                                                {L"KTN_NUMBER", full}}},
      {"another application's group after an incomplete record",
       {{L"KTN_NUMBER", {{1070, 1}, {1000, 1}, {1040, 2}, {1042, 3}}}, {L"OTHER", {{1071, 5}}}}},
      {"the application named in small letters", {{L"ktn_number", full}}},
      {"the application's run named twice in a row",
       {{L"KTN_NUMBER", {{1070, 1}, {1000, 1}}}, {L"Ktn_Number", {{1040, 2}, {1042, 3}, {1071, 7}, {1071, 2}}}}},
      {"the application again after another",
       {{L"KTN_NUMBER", {{1070, 1}, {1000, 1}, {1040, 2}, {1042, 3}}}, {L"OTHER", {}}, {L"KTN_NUMBER", {{1071, 7}}}}},
      {"a nameless marker before the record", {{nullptr, {{1071, 5}, {1070, 4}}}, {L"KTN_NUMBER", full}}},
      {"only another application's record", {{L"OTHER", full}}},
  };
  for (const Case& c : cases) {
    for (const bool packed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (packed ? ", packed" : ", loose"));
      // head is a stack dummy, so every run appends the same way; the real chain starts at
      // head.rbnext.
      resbuf head{};
      resbuf* tail = &head;
      for (const auto& [app, items] : c.runs) {
        // A null application gives a 1001 item without a name.
        tail = tail->rbnext = app ? cadRbText(1001, app) : acutNewRb(1001);
        for (const auto& [code, value] : items) {
          if (code == 1000) {
            tail = tail->rbnext = cadRbText(code, (L"N" + std::to_wstring(value)).c_str());
            continue;
          }
          tail = tail->rbnext = acutNewRb(code);
          if (code == 1070) tail->resval.rint = static_cast<short>(value);
          if (code == 1071) tail->resval.rlong = static_cast<int>(value);
          if (code == 1040 || code == 1042) tail->resval.rreal = value;
        }
      }
      AcDbObjectId id = addLine(0, 0, 1, 0);
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
      if (packed) {
        // The packed branch copies the chain and releases the source; the loose branch passes the
        // chain itself and releases nothing.
        e->setXDataChain(CadRbChain::packedCopy(head.rbnext));
        acutRelRb(head.rbnext);
      } else {
        e->setXDataChain(CadRbChain(head.rbnext));
      }
      ExpectRecordAsSingleReadersGiveIt(e);
    }
  }
}

TEST_F(TakeoffTest, ReadersOfAnEntityWithoutRecord) {
  AcDbObjectId id = addLine(0, 0, 1, 0);
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
  // Outputs start at values the readers would not give, though only the false results are checked.
  int type = 5, multiplier = 5;
  CString name = L"x";
  double quantity = 5;
  Adesk::Int32 group = 5;
  EXPECT_FALSE(CCompEntManager::GetCompType(e, type));
  EXPECT_FALSE(CCompEntManager::GetCompName(e, name));
  EXPECT_FALSE(CCompEntManager::GetQuantity(e, quantity));
  EXPECT_FALSE(CCompEntManager::GetMultiplier(e, multiplier));
  EXPECT_FALSE(CCompEntManager::GetGroupNumber(e, group));
  e.close();
  EXPECT_FALSE(CCompEntManager::GetGroupNumber(AcDbObjectId(), group));
  CCompEntManager::RecordView view;
  // Views and descriptions fail for an entity without a record, and the text stays empty.
  EXPECT_NE(CCompEntManager::GetRecordView(id, view), Acad::eOk);
  CString text;
  EXPECT_NE(CCompEntManager::GetDescription(id, text, group), Acad::eOk);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_NE(CCompEntManager::GetRecordView(AcDbObjectId(), view), Acad::eOk);
}

TEST_F(TakeoffTest, ShownQuantitiesAndDescriptions) {
  struct Case {
    KTN::CompType type;
    const wchar_t* name;
    double stored;
    int multiplier;
    KTN::UnitType unit;
    UINT prec;
    double shown;
    const wchar_t* description;
  } cases[] = {
      {KTN::CompTypeLine, L"外墙240", 2500, 3, KTN::UnitMeter, 3, 2.5,
       L"构件类型:线构件\n构件名称:外墙240\n工程量:  7.5(m)\n计算式:  2.5*3"},
      {KTN::CompTypeLine, L"外墙240", 2500, 1, KTN::UnitMillimeter, 3, 2500,
       L"构件类型:线构件\n构件名称:外墙240\n工程量:  2500(mm)\n计算式:  2500*1"},
      {KTN::CompTypeArea, L"", 6, 2, KTN::UnitMeter, 2, 6,
       L"构件类型:面构件\n构件名称:-\n工程量:  12(m2)\n计算式:  6*2"},
      {KTN::CompTypePoint, L"M1021", -4, 1, KTN::UnitMeter, 0, -4,
       L"构件类型:点构件\n构件名称:M1021\n工程量:  -4(个)\n计算式:  -4*1"},
  };
  // ToShownQuantity turns stored line lengths in millimetres into the chosen unit, so 2500 becomes
  // 2.5 in metres and stays 2500 in millimetres; the area and point values here stay as stored.
  for (const Case& c : cases) {
    CCompInfoData::GetSingleton().SetUnitType(c.unit);
    CCompInfoData::GetSingleton().SetPrec(c.prec);
    EXPECT_EQ(CCompEntManager::ToShownQuantity(c.type, c.stored), c.shown);
    AcDbObjectId id = addLine(0, 0, 1, 0);
    ASSERT_TRUE(write(id, c.type, c.name, c.stored, c.multiplier, 12));
    CString text;
    Adesk::Int32 group = 0;
    // The description gives shown quantity times multiplier, 2.5*3 = 7.5, with its formula; an
    // empty name shows as - and the group comes back.
    ASSERT_EQ(CCompEntManager::GetDescription(id, text, group), Acad::eOk);
    EXPECT_EQ(std::wstring(text.GetString()), c.description);
    EXPECT_EQ(group, 12);
  }
}

TEST_F(TakeoffTest, NewComponentJoinsTheCatalogueAndGetsItsLayer) {
  // Naming a component the catalogue lacks adds it with the line type's colour 3 and width 0.2.
  CCompEntManager manager(KTN::CompTypeLine, L"新墙*1");
  COneCompNode node;
  ASSERT_TRUE(CCompInfoData::GetSingleton().GetOneCompNode(KTN::CompTypeLine, L"新墙*1", node));
  EXPECT_EQ(node.GetLayerColor(), 3u);
  EXPECT_EQ(node.GetWidth(), 0.2);
  // The layer name puts the type before the component name and turns * into ×; the layer is made
  // with the entry's colour.
  EXPECT_EQ(manager.GetCompLayer(), CString(L"KTN_线构件_新墙×1"));
  EXPECT_EQ(layerColor(L"KTN_线构件_新墙×1"), 3);
  // A known component's layer keeps the colour it has in the drawing.
  cadtest::addLayer(*db, L"KTN_点构件_M1021", 200);
  EXPECT_EQ(CCompEntManager(KTN::CompTypePoint, L"M1021").GetCompLayer(), CString(L"KTN_点构件_M1021"));
  EXPECT_EQ(layerColor(L"KTN_点构件_M1021"), 200);
  // The area layer, absent from the drawing, is made with colour 9.
  EXPECT_EQ(CCompEntManager(KTN::CompTypeArea, L"散水").GetCompLayer(), CString(L"KTN_面构件_散水"));
  EXPECT_EQ(layerColor(L"KTN_面构件_散水"), 9);
}

TEST_F(TakeoffTest, AppendPutsComponentsOnTheirLayerWithTheirWidth) {
  auto* pline = new AcDbPolyline();
  pline->addVertexAt(0, AcGePoint2d(0, 0));
  pline->addVertexAt(1, AcGePoint2d(1000, 0));
  AcDbObjectId id;
  // Append adds the polyline, gives it the catalogue's constant width 0.24 for 外墙240 and puts it
  // on the component layer; the entity stays open until the test closes it.
  ASSERT_EQ(CCompEntManager(KTN::CompTypeLine, L"外墙240").Append(pline, id), Acad::eOk);
  pline->close();
  AcDbObjectPointer<AcDbPolyline> p(id, AcDb::kForRead);
  ASSERT_EQ(p.openStatus(), Acad::eOk);
  double width = 0;
  EXPECT_EQ(p->getConstantWidth(width), Acad::eOk);
  EXPECT_EQ(width, 0.24);
  ACHAR* layer = p->layer();
  EXPECT_STREQ(layer, L"KTN_线构件_外墙240");
  acad_free(layer);
  p.close();

  // Nothing to append, or a type the catalogue has no entry for: not applicable, nothing added.
  EXPECT_EQ(CCompEntManager(KTN::CompTypeLine, L"外墙240").Append(nullptr, id), Acad::eNotApplicable);
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(CCompEntManager(KTN::CompTypeAll, L"x").Append(line, id), Acad::eNotApplicable);
  // The refused line never joined the database, so the test still owns it and deletes it.
  EXPECT_TRUE(line->objectId().isNull());
  delete line;
}
