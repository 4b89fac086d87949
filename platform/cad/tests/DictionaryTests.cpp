// Dictionary keys: found without regard to case, kept in order, erased entries passed over, and
// entries read from a drawing in any order found as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CadTestUtil.h"

using namespace cadtest;

namespace {
std::vector<std::wstring> keysOf(const AcDbDictionary& d) {
  std::vector<std::wstring> keys;
  for (const auto& e : d.entries()) keys.push_back(e.key);
  return keys;
}

AcDbObjectId put(AcDbDictionary& d, const wchar_t* key) {
  AcDbObjectId id;
  auto* x = new AcDbXrecord();
  EXPECT_EQ(d.setAt(key, x, id), Acad::eOk) << key;
  x->close();
  return id;
}
}  // namespace

TEST(Dictionary, KeysAreFoundWithoutCaseKeptInOrderAndErasedOnesPassedOver) {
  AcDbDatabase db;
  AcDbObjectPointer<AcDbDictionary> d(db.namedObjectsDictionaryId(), AcDb::kForWrite);
  ASSERT_EQ(d.openStatus(), Acad::eOk);
  for (const wchar_t* key : {L"ktn_b", L"KTN_D", L"Ktn_A", L"门窗", L"KTN_C"}) put(*d.object(), key);
  std::vector<std::wstring> keys = keysOf(*d.object());
  // Ours among the drawing's own entries, in capitals' order.
  std::vector<std::wstring> mine;
  for (const auto& k : keys)
    if (cadUpper(k).rfind(L"KTN_", 0) == 0 || k == L"门窗") mine.push_back(k);
  EXPECT_EQ(mine, (std::vector<std::wstring>{L"Ktn_A", L"ktn_b", L"KTN_C", L"KTN_D", L"门窗"}));

  struct Case {
    const wchar_t* key;
    bool found;
  } cases[] = {{L"KTN_A", true}, {L"ktn_d", true},  {L"Ktn_c", true}, {L"门窗", true},
               {L"KTN_", false}, {L"KTN_E", false}, {L"", false}};
  for (const Case& c : cases) EXPECT_EQ(d->has(c.key), c.found) << c.key;

  // An entry whose object is erased is not found; a new one under its key is.
  AcDbObjectId b;
  ASSERT_EQ(d->getAt(L"KTN_B", b), Acad::eOk);
  AcDbObjectPointer<AcDbObject>(b, AcDb::kForWrite)->erase();
  EXPECT_FALSE(d->has(L"ktn_b"));
  AcDbObjectId again = put(*d.object(), L"KTN_B");
  AcDbObjectId got;
  ASSERT_EQ(d->getAt(L"ktn_b", got), Acad::eOk);
  EXPECT_EQ(got, again);
  // Removing by key and by id.
  EXPECT_EQ(d->remove(L"ktn_c"), Acad::eOk);
  EXPECT_FALSE(d->has(L"KTN_C"));
  EXPECT_EQ(d->remove(again), Acad::eOk);
  EXPECT_FALSE(d->has(L"KTN_B"));
  EXPECT_TRUE(d->has(L"KTN_D"));
}

TEST(Dictionary, EntriesReadOutOfOrderAreFoundAndNewOnesStillAdded) {
  AcDbDatabase db;
  AcDbObjectPointer<AcDbDictionary> d(db.namedObjectsDictionaryId(), AcDb::kForWrite);
  ASSERT_EQ(d.openStatus(), Acad::eOk);
  AcDbObjectId z = put(*d.object(), L"KTN_Z");
  AcDbObjectId m = put(*d.object(), L"KTN_M");
  auto* fresh = new AcDbDictionary();
  AcDbObjectId id;
  ASSERT_EQ(d->setAt(L"SUB", fresh, id), Acad::eOk);
  // As a drawing's reader hands them over: in the file's order.
  fresh->adoptEntry(L"zeta", z);
  fresh->adoptEntry(L"Alpha", m);
  EXPECT_TRUE(fresh->has(L"ZETA"));
  EXPECT_TRUE(fresh->has(L"alpha"));
  EXPECT_FALSE(fresh->has(L"beta"));
  put(*fresh, L"Beta");
  EXPECT_TRUE(fresh->has(L"BETA"));
  EXPECT_EQ(keysOf(*fresh), (std::vector<std::wstring>{L"Beta", L"zeta", L"Alpha"}));
  fresh->close();
}

TEST(Dictionary, ManyAnonymousGroupsTakeTheirOwnNames) {
  AcDbDatabase db;
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    AcDbObjectId gid;
    auto* g = new AcDbGroup();
    ASSERT_EQ(groups->setAt(L"*", g, gid), Acad::eOk);
    g->close();
  }
  EXPECT_EQ(groups->numEntries(), (Adesk::UInt32)n);
  std::vector<std::wstring> keys = keysOf(*groups);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::set<std::wstring>(keys.begin(), keys.end()).size(), keys.size());
  EXPECT_TRUE(groups->has(L"*a1"));
  EXPECT_TRUE(groups->has(L"*A3000"));
  groups->close();
}
