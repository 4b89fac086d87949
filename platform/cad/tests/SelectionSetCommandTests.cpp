// Selection sets handed to the host's commands through acedCommand and acedCmd (RTPICKS), and
// the editing commands that take them.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbUcs.h"

using namespace cadtest;

namespace {
// Opens the id as a line for reading. Anything that does not open that way, such as an erased id
// or another entity type, gives (-1e9,-1e9,0), a point no test expects, so a check against it
// fails instead of dereferencing a failed pointer.
AcGePoint3d startOf(const AcDbObjectId& id) {
  AcDbObjectPointer<AcDbLine> l(id, AcDb::kForRead);
  return l.openStatus() == Acad::eOk ? l->startPoint() : AcGePoint3d(-1e9, -1e9, 0);
}

// Walks model space and skips erased ids, because ERASE and U leave ids in entityIds. Non-line
// entities map to the sentinel point from startOf, so they never match a real start point.
bool lineStartsAt(AcDbDatabase& db, const AcGePoint3d& p) {
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  for (const auto& id : ms->entityIds())
    if (!id.isErased() && startOf(id).isEqualTo(p)) return true;
  return false;
}

// Counts only entities that are not erased. Copies taken back by U therefore drop out of the
// count. For example, the three fixture lines plus four COPY results give 7.
size_t modelSpaceCount(AcDbDatabase& db) {
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  size_t n = 0;
  for (const auto& id : ms->entityIds())
    if (!id.isErased()) ++n;
  return n;
}
}  // namespace

// Each test starts from three horizontal lines, from x=10 to x=50 at y=10, 20 and 30, and from the
// set ss holding the first two of them in that order.
class SelectionSetCommandTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    for (int k = 0; k < 3; ++k)
      lines.push_back(add(*db, new AcDbLine(AcGePoint3d(10, 10 + 10 * k, 0), AcGePoint3d(50, 10 + 10 * k, 0))));
    // The set holds the first two lines.
    ads_name en;
    acdbGetAdsName(en, lines[0]);
    // With nullptr as the existing set, acedSSAdd makes a new set in ss. The next call passes ss
    // as both source and result, so it adds to ss in place.
    ASSERT_EQ(acedSSAdd(en, nullptr, ss), RTNORM);
    acdbGetAdsName(en, lines[1]);
    ASSERT_EQ(acedSSAdd(en, ss, ss), RTNORM);
    // Clears the transcript so the found-count messages the tests look for come only from their
    // own commands.
    CadHost::instance().commandLine().clearTranscript();
  }
  void TearDown() override {
    acedSSFree(ss);
    CadHostTest::TearDown();
  }
  std::wstring transcript() { return CadHost::instance().commandLine().transcript(); }
  std::vector<AcDbObjectId> lines;
  ads_name ss = {0, 0};
};

// ERASE is run once through acedCommand and once through acedCmd. U after each puts both lines
// back, so the MOVE, COPY and SELECT steps that follow start from the original three lines.
TEST_F(SelectionSetCommandTest, CommandsTakeTheSetAtTheirSelectionPrompt) {
  ads_point base = {0, 0, 0}, to = {100, 5, 0};
  // ERASE, in both call forms.
  ASSERT_EQ(acedCommand(RTSTR, L"ERASE", RTPICKS, ss, RTSTR, L"", 0), RTNORM);
  EXPECT_TRUE(lines[0].isErased());
  EXPECT_TRUE(lines[1].isErased());
  EXPECT_FALSE(lines[2].isErased());
  EXPECT_TRUE(contains(transcript(), L"找到 2 个"));
  ASSERT_EQ(acedCommand(RTSTR, L"U", 0), RTNORM);
  ASSERT_FALSE(lines[0].isErased()) << "U brings them back";
  // acedCmd takes the same tokens as acedCommand, packed as a resbuf list that the caller must
  // release afterwards.
  resbuf* args = acutBuildList(RTSTR, L"_.ERASE", RTPICKS, ss, RTSTR, L"", 0);
  ASSERT_EQ(acedCmd(args), RTNORM);
  acutRelRb(args);
  EXPECT_TRUE(lines[0].isErased() && lines[1].isErased() && !lines[2].isErased());
  ASSERT_EQ(acedCommand(RTSTR, L"U", 0), RTNORM);

  // MOVE by a base point and a second point.
  ASSERT_EQ(acedCommand(RTSTR, L"_.MOVE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, 0), RTNORM);
  // The displacement is to minus base, (100,5,0). lines[0] goes from (10,10) to (110,15) and
  // lines[1] from (10,20) to (110,25). lines[2] is not in the set and stays at (10,30).
  EXPECT_TRUE(startOf(lines[0]).isEqualTo(AcGePoint3d(110, 15, 0)));
  EXPECT_TRUE(startOf(lines[1]).isEqualTo(AcGePoint3d(110, 25, 0)));
  EXPECT_TRUE(startOf(lines[2]).isEqualTo(AcGePoint3d(10, 30, 0)));

  // COPY to two places, then an empty answer: two copies of each member.
  ads_point far = {0, 100, 0};
  // The moved members are copied by (100,5) and by (0,100); the trailing empty answer ends COPY.
  // Copies of lines[0] start at (210,20) and (110,115), and copies of lines[1] at (210,30) and
  // (110,125). That is four new lines, the count checked next.
  ASSERT_EQ(acedCommand(RTSTR, L"COPY", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, RT3DPOINT, far, RTSTR,
                        L"", 0),
            RTNORM);
  EXPECT_EQ(modelSpaceCount(*db), 3u + 4u);
  EXPECT_TRUE(lineStartsAt(*db, AcGePoint3d(210, 20, 0)));
  EXPECT_TRUE(lineStartsAt(*db, AcGePoint3d(110, 125, 0)));
  EXPECT_TRUE(startOf(lines[0]).isEqualTo(AcGePoint3d(110, 15, 0))) << "the originals stay";

  // "_.select" makes the set the previous selection, which "P" then gives.
  ASSERT_EQ(acedCommand(RTSTR, L"_.select", RTPICKS, ss, RTSTR, L"", 0), RTNORM);
  // The previous selection keeps the set's order: lines[0] first, then lines[1].
  EXPECT_EQ(CadHost::instance().selectionSets().previousSelection(), std::vector<AcDbObjectId>({lines[0], lines[1]}));
}

// Each script stands for lines[0] by its handle, written after "#". The U at the end of each case
// must restore the start (10,10) and the three-line count, or the next case would start from a
// moved drawing.
TEST_F(SelectionSetCommandTest, MoveAndCopyAnswerAsTheHostDoes) {
  struct Case {
    const char* what;
    const wchar_t* script;
    AcGePoint3d firstStart;  // where the first line starts afterwards
    size_t count;            // entities in model space afterwards
  } cases[] = {
      {"MOVE, base and second point", L"MOVE #H 0,0 5,5\n", {15, 15, 0}, 3},
      {"MOVE, the first point as the displacement", L"M #H 3,4 \n", {13, 14, 0}, 3},
      {"MOVE, the displacement asked for", L"MOVE #H D -5,0\n", {5, 10, 0}, 3},
      {"MOVE, nothing chosen", L"MOVE \n", {10, 10, 0}, 3},
      {"MOVE, cancelled at the second point", L"MOVE #H 0,0 \x1b", {10, 10, 0}, 3},
      {"COPY, three places with one taken back", L"COPY #H 0,0 0,100 0,200 U 0,300 \n", {10, 10, 0}, 5},
      {"COPY, Exit", L"CO #H 0,0 0,100 E\n", {10, 10, 0}, 4},
  };
  for (const auto& c : cases) {
    std::wstring handle = L"#" + lines[0].handle().text();
    std::wstring text = c.script;
    size_t at = text.find(L"#H");
    // Only the first "#H" is replaced, with the handle and a space so the next token stays
    // separate. Scripts without it, such as "MOVE \n", choose nothing.
    if (at != std::wstring::npos) text.replace(at, 2, handle + L" ");
    std::wstring out = script(text);
    EXPECT_TRUE(startOf(lines[0]).isEqualTo(c.firstStart)) << c.what << "\n" << std::string(out.begin(), out.end());
    EXPECT_EQ(modelSpaceCount(*db), c.count) << c.what;
    script(L"U\n");
    ASSERT_TRUE(startOf(lines[0]).isEqualTo(AcGePoint3d(10, 10, 0))) << c.what << ": U puts it back";
    ASSERT_EQ(modelSpaceCount(*db), 3u) << c.what << ": U takes the copies away";
  }
}

TEST_F(SelectionSetCommandTest, TheDisplacementIsInTheUcs) {
  // UCS x runs along world y.
  AcGeMatrix3d ucs;
  // The new x axis is world y and the new y axis is world -x. The UCS displacement (10,0) is
  // therefore world (0,10), and lines[0] goes from (10,10) to (10,20). The origin (7,7) cancels
  // out because it shifts base and to alike.
  ucs.setCoordSystem(AcGePoint3d(7, 7, 0), AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
  ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
  ads_point base = {0, 0, 0}, to = {10, 0, 0};
  ASSERT_EQ(acedCommand(RTSTR, L"MOVE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, 0), RTNORM);
  EXPECT_TRUE(startOf(lines[0]).isEqualTo(AcGePoint3d(10, 20, 0)));
}

TEST_F(SelectionSetCommandTest, ErasedMembersLockedLayersAndDeadSetsAreRefused) {
  // A member erased since the set was made is not chosen.
  {
    AcDbObjectPointer<AcDbLine> l(lines[1], AcDb::kForWrite);
    // Erasing through the API, not through a command, leaves ss still naming lines[1]. MOVE must
    // then report one found and move only lines[0], from (10,10) up to (10,110).
    l->erase();
  }
  ads_point base = {0, 0, 0}, to = {0, 100, 0};
  ASSERT_EQ(acedCommand(RTSTR, L"MOVE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, 0), RTNORM);
  EXPECT_TRUE(contains(transcript(), L"找到 1 个"));
  EXPECT_TRUE(startOf(lines[0]).isEqualTo(AcGePoint3d(10, 110, 0)));

  // On a locked layer it is chosen but not moved, and the host says so.
  addLayer(*db, L"锁");
  {
    AcDbObjectPointer<AcDbLine> l(lines[0], AcDb::kForWrite);
    l->setLayer(L"锁");
  }
  {
    AcDbLayerTablePointer t(db, AcDb::kForRead);
    AcDbObjectId id;
    t->getAt(L"锁", id);
    AcDbLayerTableRecordPointer r(id, AcDb::kForWrite);
    r->setIsLocked(true);
  }
  // Cleared so the locked-layer message checked next comes from this MOVE alone, not from the
  // earlier one.
  CadHost::instance().commandLine().clearTranscript();
  ASSERT_EQ(acedCommand(RTSTR, L"MOVE", RTPICKS, ss, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, 0), RTNORM);
  EXPECT_TRUE(contains(transcript(), L"1 个在锁定的图层上")) << std::string(transcript().begin(), transcript().end());
  // lines[0] is still where the first MOVE left it.
  EXPECT_TRUE(startOf(lines[0]).isEqualTo(AcGePoint3d(10, 110, 0)));
  ASSERT_EQ(acedCommand(RTSTR, L"ERASE", RTPICKS, ss, RTSTR, L"", 0), RTNORM);
  EXPECT_FALSE(lines[0].isErased()) << "ERASE leaves locked layers alone too";

  // A set that was freed chooses nothing and says so; the command still ends.
  ads_name dead;
  ads_name en;
  acdbGetAdsName(en, lines[2]);
  // Makes a one-member set holding lines[2] and frees it at once, so `dead` holds the name of a
  // set that no longer exists.
  ASSERT_EQ(acedSSAdd(en, nullptr, dead), RTNORM);
  acedSSFree(dead);
  CadHost::instance().commandLine().clearTranscript();
  // The command still returns RTNORM and the transcript reports an invalid selection; lines[2]
  // stays.
  EXPECT_EQ(acedCommand(RTSTR, L"ERASE", RTPICKS, dead, RTSTR, L"", 0), RTNORM);
  EXPECT_FALSE(lines[2].isErased());
  EXPECT_TRUE(contains(transcript(), L"*无效选择*"));
}

TEST_F(SelectionSetCommandTest, AWindowsSetIsTakenWholeAndLaterAnswersStillFindRepeats) {
  // A crossing over the three lines, one of them erased since.
  ads_point lo = {0, 0, 0}, hi = {60, 60, 0};
  ads_name crossing = {0, 0};
  // The crossing (0,0)-(60,60) meets all three lines. lines[2] is erased after the set is made.
  ASSERT_EQ(acedSSGet(L"_C", lo, hi, nullptr, crossing), RTNORM);
  {
    AcDbObjectPointer<AcDbLine> l(lines[2], AcDb::kForWrite);
    l->erase();
  }
  // Then the first set again (both members already chosen), then the crossing again.
  ASSERT_EQ(acedCommand(RTSTR, L"ERASE", RTPICKS, crossing, RTPICKS, ss, RTPICKS, crossing, RTSTR, L"", 0), RTNORM);
  const std::wstring t = transcript();
  EXPECT_TRUE(contains(t, L"找到 2 个，总计 2 个")) << std::string(t.begin(), t.end());
  EXPECT_TRUE(contains(t, L"找到 2 个（2 个重复），总计 2 个")) << std::string(t.begin(), t.end());
  EXPECT_TRUE(lines[0].isErased() && lines[1].isErased());

  // Removing after a whole set: the member removed is no longer chosen.
  ASSERT_EQ(acedCommand(RTSTR, L"U", 0), RTNORM);
  ads_name first;
  acdbGetAdsName(first, lines[0]);
  ads_point base = {0, 0, 0}, to = {0, 100, 0};
  // U has restored both lines. R switches the prompt to removing, and the entity name takes
  // lines[0] out. Only lines[1] moves, from (10,20) to (10,120).
  ASSERT_EQ(acedCommand(RTSTR, L"MOVE", RTPICKS, crossing, RTSTR, L"R", RTENAME, first, RTSTR, L"", RT3DPOINT, base,
                        RT3DPOINT, to, 0),
            RTNORM);
  EXPECT_TRUE(startOf(lines[0]).isEqualTo(AcGePoint3d(10, 10, 0)));
  EXPECT_TRUE(startOf(lines[1]).isEqualTo(AcGePoint3d(10, 120, 0)));

  // An object that is no entity added to a window's set is not chosen with it.
  AcDbObjectId layer0 = db->layerZero();
  ads_name layerName;
  acdbGetAdsName(layerName, layer0);
  // The layer record's id goes into the set's members. The count must stay at the two live lines,
  // and layer zero must not be erased.
  ASSERT_EQ(acedSSAdd(layerName, crossing, crossing), RTNORM);
  CadHost::instance().commandLine().clearTranscript();
  ASSERT_EQ(acedCommand(RTSTR, L"ERASE", RTPICKS, crossing, RTSTR, L"", 0), RTNORM);
  EXPECT_TRUE(contains(transcript(), L"找到 2 个，总计 2 个")) << std::string(transcript().begin(), transcript().end());
  EXPECT_FALSE(layer0.isErased());
  acedSSFree(crossing);
}

TEST_F(SelectionSetCommandTest, AllAtThePromptTakesWhatPassesTheFilterOnceOnly) {
  add(*db, new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 2));
  AcDbObjectId erased = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
  {
    AcDbObjectPointer<AcDbLine> l(erased, AcDb::kForWrite);
    l->erase();
  }
  // The filter list asks for LINE entities only. The circle fails it; the erased line is not
  // counted at all.
  resbuf* lines = acutBuildList(RTDXF0, L"LINE", 0);
  // The first ALL finds the three fixture lines. The second ALL finds the same three again, all
  // reported as repeats, and the empty line ends the selection.
  CadHost::instance().commandLine().queueScript(L"ALL\nALL\n\n");
  ads_name chosen = {0, 0};
  ASSERT_EQ(acedSSGet(nullptr, nullptr, nullptr, lines, chosen), RTNORM);
  Adesk::Int32 n = 0;
  acedSSLength(chosen, &n);
  EXPECT_EQ(n, 3);
  const std::wstring t = transcript();
  EXPECT_TRUE(contains(t, L"找到 3 个，总计 3 个")) << std::string(t.begin(), t.end());
  EXPECT_TRUE(contains(t, L"找到 3 个（3 个重复），总计 3 个")) << std::string(t.begin(), t.end());
  acedSSFree(chosen);
  acutRelRb(lines);
}

TEST_F(SelectionSetCommandTest, AWindowsSetTakesItsMembersAsTheyAreWhenHandedOver) {
  // A crossing over three lines of their own, then what happens before the set is handed to a
  // command: the command takes the members still in the drawing, each once.
  struct Case {
    const char* what;
    std::function<void(const std::vector<AcDbObjectId>& three, ads_name set)> between;
    int taken;
  };
  auto erase = [](const AcDbObjectId& id) {
    AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    e->erase();
  };
  // Each case runs between making the crossing and handing it to MOVE. `taken` is how many members
  // MOVE should report and move.
  const Case cases[] = {
      {"nothing", [](auto&, ads_name) {}, 3},
      {"a member erased", [&](auto& three, ads_name) { erase(three[1]); }, 2},
      {"a member erased and given back by undo",
       [&](auto& three, ads_name) {
         // UNDO M sets a mark and UNDO B goes back to it, so the erased member is live again when
         // MOVE runs.
         script(L"UNDO M\n");
         erase(three[0]);
         script(L"UNDO B\n");
       },
       3},
      {"an entity added to the set, then erased",
       [&](auto&, ads_name set) {
         // A line at y=90 joins the set and is erased straight away. MOVE still takes only the
         // three crossing members.
         AcDbObjectId extra = add(*db, new AcDbLine(AcGePoint3d(0, 90, 0), AcGePoint3d(1, 90, 0)));
         ads_name en;
         acdbGetAdsName(en, extra);
         ASSERT_EQ(acedSSAdd(en, set, set), RTNORM);
         erase(extra);
       },
       3},
      {"an entity out of the set changed",
       [&](auto&, ads_name) { erase(add(*db, new AcDbCircle(AcGePoint3d(0, 95, 0), AcGeVector3d::kZAxis, 1))); }, 3},
  };
  // Each case's lines beside the fixture's, on the screen.
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case's three lines sit at y, y+2 and y+4 between x=70 and x=80. The crossing from y-1
    // to y+5 takes only them. Earlier cases' lines end 10 lower, at most y-5.5 after their 0.5
    // move, which is outside it.
    y += 10;
    std::vector<AcDbObjectId> three;
    for (int k = 0; k < 3; ++k)
      three.push_back(add(*db, new AcDbLine(AcGePoint3d(70, y + 2 * k, 0), AcGePoint3d(80, y + 2 * k, 0))));
    ads_point lo = {65, y - 1, 0}, hi = {85, y + 5, 0};
    ads_name crossing = {0, 0};
    ASSERT_EQ(acedSSGet(L"_C", lo, hi, nullptr, crossing), RTNORM);
    c.between(three, crossing);
    CadHost::instance().commandLine().clearTranscript();
    // The 0.5 move leaves a moved line's start y off a whole number. Whole starts and the
    // erased-line sentinel both count as not moved in the tally below.
    ads_point base = {0, 0, 0}, to = {0, 0.5, 0};
    ASSERT_EQ(acedCommand(RTSTR, L"MOVE", RTPICKS, crossing, RTSTR, L"", RT3DPOINT, base, RT3DPOINT, to, 0), RTNORM);
    const std::wstring t = transcript();
    const std::wstring found = L"找到 " + std::to_wstring(c.taken) + L" 个，总计 " + std::to_wstring(c.taken) + L" 个";
    EXPECT_TRUE(contains(t, found)) << std::string(t.begin(), t.end());
    int moved = 0;
    for (const AcDbObjectId& id : three) moved += startOf(id).y != std::floor(startOf(id).y);
    EXPECT_EQ(moved, c.taken);
    acedSSFree(crossing);
  }
}

// The previous selection is the set a selection made, shared with it: it must stay what was
// chosen when the set is then added to, taken from or freed, and a selection that finds nothing
// leaves the one before.
TEST_F(CadHostTest, ThePreviousSelectionStaysWhatWasChosenWhateverBecomesOfItsSet) {
  // a and b lie inside the window (-1,-1)-(11,6); c at x=100 lies outside it. The previous
  // selection after each window is {a, b}.
  const AcDbObjectId a = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  const AcDbObjectId b = add(*db, new AcDbLine(AcGePoint3d(0, 5, 0), AcGePoint3d(10, 5, 0)));
  const AcDbObjectId c = add(*db, new AcDbLine(AcGePoint3d(100, 0, 0), AcGePoint3d(110, 0, 0)));
  CadHost::instance().variables().view().showWindow(AcGePoint2d(-50, -50), AcGePoint2d(200, 100));
  CadSelectionSets& sets = CadHost::instance().selectionSets();
  const std::vector<AcDbObjectId> ab = {a, b};
  auto name = [](AcDbObjectId id) {
    ads_name en;
    acdbGetAdsName(en, id);
    // The two halves of the entity name go into a vector, so the lambda can return them and data()
    // can be passed where an ads_name is expected.
    return std::vector<Adesk::LongPtr>{en[0], en[1]};
  };
  enum What { kAdd, kRemove, kFree, kNothingFound };
  for (What what : {kAdd, kRemove, kFree, kNothingFound}) {
    ads_point lo = {-1, -1, 0}, hi = {11, 6, 0};
    ads_name ss;
    ASSERT_EQ(acedSSGet(L"_W", lo, hi, nullptr, ss), RTNORM);
    ASSERT_EQ(sets.previousSelection(), ab);
    if (what == kAdd) EXPECT_EQ(acedSSAdd(name(c).data(), ss, ss), RTNORM);
    if (what == kRemove) EXPECT_EQ(acedSSDel(name(a).data(), ss), RTNORM);
    if (what == kNothingFound) {
      ads_point far0 = {500, 500, 0}, far1 = {600, 600, 0};
      ads_name none;
      // A window far from every entity finds nothing and returns RTERROR. The previous selection
      // must stay {a, b}.
      EXPECT_EQ(acedSSGet(L"_W", far0, far1, nullptr, none), RTERROR);
    }
    acedSSFree(ss);
    EXPECT_EQ(sets.previousSelection(), ab) << what;
    // "_P" must rebuild the two-member set even after the set it came from was changed or freed.
    ASSERT_EQ(acedSSGet(L"_P", nullptr, nullptr, nullptr, ss), RTNORM) << what;
    Adesk::Int32 n = 0;
    acedSSLength(ss, &n);
    EXPECT_EQ(n, 2) << what;
    acedSSFree(ss);
  }
}
