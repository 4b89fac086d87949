// Recording a take-off result: the panel's sign and multiplier, the group counter, and a result
// that cannot be written whole.
#include "TakeoffFixture.h"

#include "TakeoffGroups.h"

namespace {
int GroupOf(AcDbObjectId id) {
  Adesk::Int32 g = -1;
  CCompEntManager::GetGroupNumber(id, g);
  return g;
}
}  // namespace

TEST_F(TakeoffTest, ResultTakesThePanelsSignAndMultiplierAndAdvancesTheGroup) {
  struct Case {
    const wchar_t* op;
    int multiplier;
    double expectedQuantity;
    int expectedMultiplier;
  } cases[] = {{L"+", 1, 1500, 1}, {L"-", 2, -1500, 2}, {L"*", 0, 1500, 1}, {L"-", -3, -1500, 1}};
  panel().SetCompName(L"内墙200");
  int group = 0;
  for (const Case& c : cases) {
    panel().SetOperator(c.op);
    panel().SetMultiplier(c.multiplier);
    AcDbObjectIdArray ids;
    ids.append(addLine(0, 0, 1500, 0));
    ids.append(addLine(0, 10, 1500, 10));
    ASSERT_TRUE(TakeoffResult::Record(KTN::CompTypeLine, 1500, ids)) << c.op;
    for (const AcDbObjectId& id : ids) {
      AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead);
      double q = 0;
      int m = 0;
      CString name;
      EXPECT_TRUE(CCompEntManager::GetQuantity(e, q));
      EXPECT_TRUE(CCompEntManager::GetMultiplier(e, m));
      EXPECT_TRUE(CCompEntManager::GetCompName(e, name));
      EXPECT_EQ(q, c.expectedQuantity) << c.op;
      EXPECT_EQ(m, c.expectedMultiplier) << c.op;
      EXPECT_EQ(name, CString(L"内墙200"));
      EXPECT_EQ(GroupOf(id), group) << "every entity of a result carries its group";
    }
    ++group;
    EXPECT_EQ(TakeoffState::GetGroupCounter(), group);
  }
  EXPECT_TRUE(TakeoffResult::Record(KTN::CompTypePoint, 1, addLine(0, 0, 1, 1)));
  EXPECT_EQ(TakeoffState::GetGroupCounter(), group + 1);
  EXPECT_EQ(TakeoffResult::GetWriteFailureCount(), 0);
}

// Record with the rescan flag set reads the drawing's largest group: here 41 against a counter of
// 7 gives the new result 42, and the flag is cleared.
TEST_F(TakeoffTest, RescanRaisesTheCounterAboveTheDrawingsGroupsAndNeverLowersIt) {
  AcDbObjectId old = addLine(0, 0, 1, 0);
  ASSERT_TRUE(write(old, KTN::CompTypeLine, L"外墙240", 1, 1, 41));
  TakeoffState::SetGroupCounter(7);
  TakeoffState::SetRescanNeeded(true);
  AcDbObjectId id = addLine(0, 5, 1, 5);
  ASSERT_TRUE(TakeoffResult::Record(KTN::CompTypeLine, 1, id));
  EXPECT_EQ(GroupOf(id), 42);
  EXPECT_FALSE(TakeoffState::IsRescanNeeded());
  // The counter is above the drawing already: a rescan keeps it.
  TakeoffState::SetGroupCounter(100);
  TakeoffState::SetRescanNeeded(true);
  ASSERT_TRUE(TakeoffResult::Record(KTN::CompTypeLine, 1, id));
  EXPECT_EQ(GroupOf(id), 100);
  // Without the flag the drawing is not looked at.
  ASSERT_TRUE(write(old, KTN::CompTypeLine, L"外墙240", 1, 1, 500));
  TakeoffState::SetGroupCounter(3);
  ASSERT_TRUE(TakeoffResult::Record(KTN::CompTypeLine, 1, id));
  EXPECT_EQ(GroupOf(id), 3);
  // A drawing's largest group number saturates instead of wrapping round.
  ASSERT_TRUE(write(old, KTN::CompTypeLine, L"外墙240", 1, 1, INT_MAX));
  TakeoffState::SetRescanNeeded(true);
  EXPECT_EQ(TakeoffGroups::Rescan(), Acad::eOk);
  EXPECT_EQ(TakeoffState::GetGroupCounter(), INT_MAX);
  TakeoffState::AdvanceGroupCounter();
  EXPECT_EQ(TakeoffState::GetGroupCounter(), INT_MAX);
}

// The erased entity cannot be opened for writing, so the three-entity result fails as a whole:
// Record returns false, one failure is counted and warned, the earlier record is restored, the
// fresh line keeps nothing, the counter stays at 20 and the panel gets no term.
TEST_F(TakeoffTest, ResultThatCannotBeWrittenWholeIsCountedWarnedAndPutBack) {
  panel().SetCompName(L"外墙240");
  AcDbObjectId recorded = addLine(0, 0, 10, 0);
  ASSERT_TRUE(write(recorded, KTN::CompTypeLine, L"内墙200", 10, 2, 4));
  const auto before = takeofftest::RecordItems(recorded);
  AcDbObjectId fresh = addLine(0, 5, 10, 5);
  AcDbObjectId erased = addLine(0, 9, 10, 9);
  {
    AcDbObjectPointer<AcDbEntity> e(erased, AcDb::kForWrite);
    e->erase();
  }
  // The rescan flag is off, so 20 is the group this result would have used, which makes an
  // unchanged counter show that no group was spent.
  TakeoffState::SetGroupCounter(20);
  TakeoffState::SetRescanNeeded(false);
  AcDbObjectIdArray ids;
  ids.append(recorded);
  ids.append(erased);
  ids.append(fresh);
  EXPECT_FALSE(TakeoffResult::Record(KTN::CompTypeLine, 30, ids));
  EXPECT_EQ(TakeoffResult::GetWriteFailureCount(), 1);
  EXPECT_NE(out().find(L"1个实体的工程量记录写入失败"), std::wstring::npos) << out();
  EXPECT_EQ(takeofftest::RecordItems(recorded), before) << "the earlier record is back";
  EXPECT_TRUE(takeofftest::RecordItems(fresh).empty()) << "no record is left half a result";
  EXPECT_EQ(TakeoffState::GetGroupCounter(), 20) << "no group was used";
  EXPECT_TRUE(panel().Terms().empty());
}

// The recorded line is listed twice, so the second write would overwrite the first; the test
// checks that the line is restored to its record from before the result, not to the half-written
// one.
TEST_F(TakeoffTest, FailedResultPutsBackAnEntityGivenTwiceAsItWasFirst) {
  panel().SetCompName(L"外墙240");
  AcDbObjectId recorded = addLine(0, 0, 10, 0);
  ASSERT_TRUE(write(recorded, KTN::CompTypeLine, L"内墙200", 10, 2, 4));
  const auto before = takeofftest::RecordItems(recorded);
  AcDbObjectId erased = addLine(0, 9, 10, 9);
  AcDbEntityPointer(erased, AcDb::kForWrite)->erase();
  TakeoffState::SetRescanNeeded(false);
  AcDbObjectIdArray ids;
  // Both copies come before the erased entity, so both are written before the write that fails.
  ids.append(recorded);
  ids.append(recorded);
  ids.append(erased);
  EXPECT_FALSE(TakeoffResult::Record(KTN::CompTypeLine, 30, ids));
  EXPECT_EQ(takeofftest::RecordItems(recorded), before);
}
