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

TEST(Dictionary, EntriesAddedOutOfOrderAreFoundReplacedAndRemovedBeforeTheOrderIsLookedAt) {
  AcDbDatabase db;
  AcDbObjectPointer<AcDbDictionary> d(db.namedObjectsDictionaryId(), AcDb::kForWrite);
  ASSERT_EQ(d.openStatus(), Acad::eOk);
  const Adesk::UInt32 before = d->numEntries();
  // Each key after the first lands before one already there.
  AcDbObjectId z = put(*d.object(), L"KTN_Z");
  AcDbObjectId m = put(*d.object(), L"ktn_m");
  AcDbObjectId a = put(*d.object(), L"KTN_A");
  AcDbObjectId b = put(*d.object(), L"KTN_B");
  EXPECT_EQ(d->numEntries(), before + 4);
  struct Case {
    const wchar_t* key;
    AcDbObjectId id;
  } cases[] = {{L"ktn_z", z}, {L"KTN_M", m}, {L"ktn_a", a}, {L"Ktn_b", b}, {L"KTN_C", AcDbObjectId()}};
  for (const Case& c : cases) {
    AcDbObjectId got;
    EXPECT_EQ(d->getAt(c.key, got), c.id.isNull() ? Acad::eKeyNotFound : Acad::eOk) << c.key;
    EXPECT_EQ(got, c.id) << c.key;
  }
  // The same key again replaces the entry (its old object erased) and adds none.
  AcDbObjectId m2 = put(*d.object(), L"KTN_M");
  EXPECT_TRUE(m.isErased());
  AcDbObjectId got;
  ASSERT_EQ(d->getAt(L"ktn_m", got), Acad::eOk);
  EXPECT_EQ(got, m2);
  EXPECT_EQ(d->numEntries(), before + 4);
  // Removing a waiting entry by key.
  EXPECT_EQ(d->remove(L"KTN_B"), Acad::eOk);
  EXPECT_FALSE(d->has(L"ktn_b"));
  // An erased entry is passed over; a new one under its key is found.
  AcDbObjectPointer<AcDbObject>(a, AcDb::kForWrite)->erase();
  EXPECT_FALSE(d->has(L"KTN_A"));
  AcDbObjectId a2 = put(*d.object(), L"ktn_a");
  ASSERT_EQ(d->getAt(L"KTN_A", got), Acad::eOk);
  EXPECT_EQ(got, a2);
  // In capitals' order, the newest of an erased key first.
  std::vector<std::wstring> mine;
  std::vector<AcDbObjectId> ids;
  for (const auto& e : d->entries())
    if (cadUpper(e.key).rfind(L"KTN_", 0) == 0) {
      mine.push_back(e.key);
      ids.push_back(e.id);
    }
  EXPECT_EQ(mine, (std::vector<std::wstring>{L"ktn_a", L"KTN_A", L"ktn_m", L"KTN_Z"}));
  EXPECT_EQ(ids, (std::vector<AcDbObjectId>{a2, a, m2, z}));
  std::wstring name;
  ASSERT_EQ(d->nameAt(m2, name), Acad::eOk);
  EXPECT_EQ(name, L"ktn_m");
}

TEST(Dictionary, AnonymousGroupNamesAndTheirOrderMatchAPlainSortedList) {
  // Each sequence: named groups put first (an "E" erases the entry's group afterwards), then the
  // anonymous ones. The plain way: the names as std::to_wstring writes the numbers, each a name
  // no live entry holds, inserted after every entry whose capitals are not above its own.
  struct Named {
    const wchar_t* key;
    bool erase;
  };
  struct Case {
    std::vector<Named> named;
    int anonymous;
  } cases[] = {
      {{}, 25},
      {{{L"*A3", false}, {L"*a5", true}, {L"*A12", false}}, 14},
      {{{L"*A1", false}, {L"*A2", false}, {L"*A10", true}, {L"ZONE", false}, {L"*A", true}}, 12},
      {{{L"*A100", false}, {L"*A99", false}, {L"*A9", true}, {L"*A90", false}}, 120},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    AcDbDatabase db;
    AcDbDictionary* groups = nullptr;
    ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
    std::vector<std::pair<std::wstring, AcDbObjectId>> plain;
    auto insert = [&](const std::wstring& key, AcDbObjectId id) {
      const std::wstring upper = cadUpper(key);
      auto at = std::upper_bound(plain.begin(), plain.end(), upper,
                                 [](const std::wstring& u, const auto& e) { return u < cadUpper(e.first); });
      plain.insert(at, {key, id});
    };
    auto live = [&](const std::wstring& upper) {
      return std::any_of(plain.begin(), plain.end(),
                         [&](const auto& e) { return cadUpper(e.first) == upper && !e.second.isErased(); });
    };
    std::vector<AcDbObjectId> toErase;
    int number = 0;
    for (const Named& n : cases[k].named) {
      AcDbObjectId id;
      auto* g = new AcDbGroup();
      ASSERT_EQ(groups->setAt(n.key, g, id), Acad::eOk) << n.key;
      g->close();
      std::wstring key = n.key;
      if (key == L"*A") {
        do key = L"*A" + std::to_wstring(++number);
        while (live(key));
      }
      insert(key, id);
      if (n.erase) toErase.push_back(id);
    }
    for (AcDbObjectId id : toErase) AcDbObjectPointer<AcDbGroup>(id, AcDb::kForWrite)->erase();
    for (int i = 0; i < cases[k].anonymous; ++i) {
      AcDbObjectId id;
      auto* g = new AcDbGroup();
      ASSERT_EQ(groups->setAt(L"*", g, id), Acad::eOk);
      std::wstring key;
      do key = L"*A" + std::to_wstring(++number);
      while (live(key));
      EXPECT_EQ(std::wstring(g->name()), key);
      g->close();
      insert(key, id);
      // Found at once, before the order is looked at.
      AcDbObjectId got;
      EXPECT_EQ(groups->getAt(key.c_str(), got), Acad::eOk) << key;
      EXPECT_EQ(got, id) << key;
    }
    // The live entries in order (erased ones of an equal key may stand on either side).
    std::vector<std::pair<std::wstring, AcDbObjectId>> entries, livePlain;
    for (const auto& e : groups->entries())
      if (!e.id.isErased()) entries.emplace_back(e.key, e.id);
    for (const auto& e : plain)
      if (!e.second.isErased()) livePlain.push_back(e);
    EXPECT_EQ(entries, livePlain);
    groups->close();
  }
}

TEST(Dictionary, AnonymousGroupsNotYetInOrderAreFoundReplacedAndSkippedLikeOthers) {
  // Anonymous groups added one after another without the order being looked at, then named
  // entries over them: a live key replaced in its place, an erased one's key taken by a newer
  // entry listed first, a named key above them passed over by the next anonymous name.
  AcDbDatabase db;
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
  auto group = [&](const wchar_t* key) {
    AcDbObjectId id;
    auto* g = new AcDbGroup();
    EXPECT_EQ(groups->setAt(key, g, id), Acad::eOk) << key;
    g->close();
    return id;
  };
  std::vector<AcDbObjectId> anonymous{AcDbObjectId()};
  for (int i = 1; i <= 30; ++i) anonymous.push_back(group(L"*"));
  EXPECT_EQ(groups->numEntries(), 30u);
  AcDbObjectId got;
  for (int i : {1, 9, 10, 30}) {
    EXPECT_EQ(groups->getAt((L"*a" + std::to_wstring(i)).c_str(), got), Acad::eOk) << i;
    EXPECT_EQ(got, anonymous[i]) << i;
  }
  EXPECT_EQ(groups->getAt(L"*A31", got), Acad::eKeyNotFound);
  EXPECT_FALSE(groups->has(L"*A01"));

  const AcDbObjectId replacing = group(L"*a12");
  EXPECT_TRUE(anonymous[12].isErased());
  AcDbObjectPointer<AcDbGroup>(anonymous[20], AcDb::kForWrite)->erase();
  const AcDbObjectId over20 = group(L"*A20");
  const AcDbObjectId at40 = group(L"*A40");
  EXPECT_EQ(groups->getAt(L"*A20", got), Acad::eOk);
  EXPECT_EQ(got, over20);
  std::vector<AcDbObjectId> later;
  for (int i = 0; i < 10; ++i) later.push_back(group(L"*A"));
  EXPECT_EQ(groups->numEntries(), 42u);

  // The plain list: keys in capitals in order, the newer of equal keys first.
  std::vector<std::pair<std::wstring, AcDbObjectId>> expected;
  for (int i = 1; i <= 30; ++i) {
    if (i == 20) expected.emplace_back(L"*A20", over20);
    expected.emplace_back(L"*A" + std::to_wstring(i), i == 12 ? replacing : anonymous[i]);
  }
  for (int i = 31; i <= 41; ++i)
    if (i != 40) expected.emplace_back(L"*A" + std::to_wstring(i), later[i < 40 ? i - 31 : 9]);
  expected.emplace_back(L"*A40", at40);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return cadUpper(a.first) < cadUpper(b.first); });
  std::vector<std::pair<std::wstring, AcDbObjectId>> entries;
  for (const auto& e : groups->entries()) entries.emplace_back(e.key, e.id);
  EXPECT_EQ(entries, expected);
  AcDbGroup* last = nullptr;
  ASSERT_EQ(acdbOpenObject(last, later.back(), AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(last->name(), L"*A41");
  last->close();
  groups->close();
}
