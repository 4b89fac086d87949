// Input-point monitors: called with the cursor while a point is asked in their document, drawing
// temporary graphics through the draw context; entities drawing themselves into it.
#include <cmath>
#include <memory>

#include "CadHostFixture.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"
#include "cad/AcGi.h"
#include "cad/CadTransientGraphics.h"

using namespace cadtest;
using Primitive = CadTransientGraphics::Primitive;

namespace {
// Notes every call; draws a line from the last point to the cursor in its colour, or the
// entity it is given at the cursor's place.
struct Recorder : AcEdInputPointMonitor {
  // Colour 1 unless given; the colour tells the graphics of several monitors apart.
  explicit Recorder(Adesk::UInt16 color = 1) : color(color) {}
  // Records the point and document before checking the draw context, so a call counts even when
  // there is nothing to draw on.
  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult&) override {
    calls.push_back(in.computedPoint());
    docs.push_back(in.document());
    AcGiViewportDraw* vd = in.drawContext();
    if (!vd) return Acad::eInvalidInput;
    vd->subEntityTraits().setColor(color);
    // With an entity, it asks the entity to draw itself; otherwise it draws a two-point line from
    // the command line's last point to the cursor.
    if (entity) {
      vd->geometry().draw(entity);
    } else {
      AcGePoint3d pts[2] = {in.lastPoint(), in.computedPoint()};
      vd->geometry().polyline(2, pts);
    }
    // The answer goes back to the manager, and lastAnswers collects the answers in the order the
    // monitors were called.
    return answer;
  }
  Adesk::UInt16 color;
  AcDbEntity* entity = nullptr;
  Acad::ErrorStatus answer = Acad::eOk;
  std::vector<AcGePoint3d> calls;
  std::vector<AcApDocument*> docs;
};

// Always the current document's manager, so after openDrawing it refers to the new document.
AcEdInputPointManager* manager() { return curDoc()->inputPointManager(); }
const std::vector<Primitive>& drawn() { return manager()->transientGraphics().primitives(); }

std::wstring xy(const AcGePoint3d& p) {
  wchar_t b[64];
  // Rounds to six decimals so that values like 0.9999999 print as 1. Adding 0.0 turns -0.0 into
  // +0.0, so a mirrored zero prints as "0" and not "-0".
  swprintf(b, 64, L"%g,%g", std::round(p.x * 1e6) / 1e6 + 0.0, std::round(p.y * 1e6) / 1e6 + 0.0);
  return b;
}
std::wstring list(const std::vector<AcGePoint3d>& pts) {
  std::wstring s;
  for (const auto& p : pts) s += (s.empty() ? L"" : L" ") + xy(p);
  return s;
}

// The ends of an arc primitive, as drawn.
AcGePoint3d arcEnd(const Primitive& p, bool end) {
  // v is the normal crossed with the start vector, a direction in the arc's plane at a right angle
  // to u. The point at angle t is center + r(u·cos t + v·sin t), so t=0 gives the start and
  // t=sweep gives the end.
  AcGeVector3d u = p.startVector, v = p.normal.crossProduct(u);
  double t = end ? p.sweep : 0;
  return p.center + u * (p.radius * std::cos(t)) + v * (p.radius * std::sin(t));
}
}  // namespace

class InputPointMonitorTest : public CadHostTest {
 protected:
  CadCommandLine& line() { return CadHost::instance().commandLine(); }
};

TEST_F(InputPointMonitorTest, MovesAtAPointPromptReachTheMonitorAndThePromptGoesOnWaiting) {
  Recorder r;
  ASSERT_EQ(manager()->addPointMonitor(&r), Acad::eOk);
  // (1,1,0) is where the recorder's lines start, because the last point is not changed by moves.
  line().setLastPoint(AcGePoint3d(1, 1, 0));
  // Each "move" line is a cursor move, in either case of letters; @5,0 is taken from the previous
  // move and gives 15,20, and 7,7,3 keeps its z.
  line().queueScript(L"move 10,20\nMOVE @5,0\nmove 7,7,3\n30,40\n");
  ads_point p;
  ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
  EXPECT_EQ(xy(AcGePoint3d(p[0], p[1], p[2])), L"30,40");
  // The three moves reach the monitor; the point 30,40 answers the prompt and is not itself a
  // move.
  EXPECT_EQ(list(r.calls), L"10,20 15,20 7,7");
  EXPECT_EQ(r.calls[2].z, 3);
  for (auto* d : r.docs) EXPECT_EQ(d, curDoc());
  // Only what the last move drew is kept: the line from the last point to (7,7,3).
  ASSERT_EQ(drawn().size(), 1u);
  // Each move replaces the graphics of the one before, so the line drawn is (1,1)→(7,7) from the
  // third move.
  EXPECT_EQ(drawn()[0].kind, Primitive::kPolyline);
  EXPECT_EQ(drawn()[0].color, 1);
  EXPECT_EQ(list(drawn()[0].points), L"1,1 7,7");
  // The moves are not answers: the prompt shows only the point.
  EXPECT_FALSE(contains(line().transcript(), L"move")) << line().transcript();
  EXPECT_EQ(line().errorCount(), 0);

  // A move to no point is refused; the prompt reads on. Out of any prompt nobody listens.
  r.calls.clear();
  // "move abc" names no point, so it is reported as invalid input and the prompt keeps reading.
  line().queueScript(L"move abc\nmove 2,2\n3,3\n");
  ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
  EXPECT_EQ(list(r.calls), L"2,2");
  EXPECT_TRUE(contains(line().transcript(), L"无效的输入: move abc")) << line().transcript();
  EXPECT_EQ(p[0], 3);

  // The end of the input after "move" ends the prompt as it would without it.
  line().queueScript(L"move\n");
  // A bare "move" followed by the end of the script cancels the prompt, just as the end of input
  // would without it.
  EXPECT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTCAN);
  manager()->removePointMonitor(&r);
}

TEST_F(InputPointMonitorTest, EveryPointPromptAndTrackingReadTellTheMonitorsOthersDoNot) {
  Recorder r;
  ASSERT_EQ(manager()->addPointMonitor(&r), Acad::eOk);
  ads_point base = {0, 0, 0};
  struct Case {
    const char* name;
    std::function<int()> ask;
    const wchar_t* script;
    // How many times the monitor must be called: 1 for prompts that ask for a point or track the
    // mouse, 0 for the rest.
    size_t calls;
  } cases[] = {
      {"point",
       [&] {
         ads_point p;
         return acedGetPoint(base, L"点: ", p);
       },
       L"move 4,5\n1,1\n", 1},
      {"corner",
       [&] {
         ads_point p;
         return acedGetCorner(base, L"角点: ", p);
       },
       L"move 4,5\n1,1\n", 1},
      {"dist",
       [&] {
         double d;
         return acedGetDist(base, L"距离: ", &d);
       },
       L"move 4,5\n3\n", 1},
      {"angle",
       [&] {
         double d;
         return acedGetAngle(base, L"角度: ", &d);
       },
       L"move 4,5\n30\n", 1},
      {"entsel",
       [&] {
         ads_name n;
         ads_point p;
         return acedEntSel(L"选择: ", n, p);
       },
       L"move 4,5\n\x1b", 1},
      {"grread tracking",
       [&] {
         int t = 0;
         resbuf rb{};
         return acedGrRead(CadInputReader::kTrackMouse, &t, &rb);
       },
       L"move 4,5\n", 1},
      {"grread no tracking",
       [&] {
         int t = 0;
         resbuf rb{};
         // Without kTrackMouse, grread reports no moves to monitors; the pick ends the read.
         return acedGrRead(0, &t, &rb);
       },
       L"move 4,5\npick 1,1\n", 0},
      {"string",
       [&] {
         ACHAR s[64];
         return acedGetString(0, L"文字: ", s);
       },
       L"move 4,5\n", 0},
      {"int",
       [&] {
         int v;
         return acedGetInt(L"数: ", &v);
       },
       L"move\n2\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the reader and clears the calls so each case starts clean. Afterwards, queued escapes
    // and draining the queue clear whatever a case left unread.
    CadHost::instance().inputReader().reset();
    r.calls.clear();
    line().queueScript(c.script);
    c.ask();
    EXPECT_EQ(r.calls.size(), c.calls);
    if (c.calls) EXPECT_EQ(xy(r.calls[0]), L"4,5");
    line().queueScript(L"\x1b\x1b\x1b");
    while (line().hasPendingInput()) line().nextAnswer();
  }
  manager()->removePointMonitor(&r);
}

TEST_F(InputPointMonitorTest, MonitorsAreCalledInOrderUntilRemovedAndOnlyInTheirDocument) {
  Recorder red(1), green(3);
  // A null monitor is refused and a duplicate gives eDuplicateKey, so the count stays at 2.
  EXPECT_EQ(manager()->addPointMonitor(nullptr), Acad::eInvalidInput);
  ASSERT_EQ(manager()->addPointMonitor(&red), Acad::eOk);
  ASSERT_EQ(manager()->addPointMonitor(&green), Acad::eOk);
  EXPECT_EQ(manager()->addPointMonitor(&red), Acad::eDuplicateKey);
  EXPECT_EQ(manager()->numPointMonitors(), 2);
  // A failing answer does not stop green's graphics from being kept or later monitors from being
  // called.
  green.answer = Acad::eInvalidInput;

  ads_point p;
  line().queueScript(L"move 1,2\n0,0\n");
  ASSERT_EQ(acedGetPoint(nullptr, L"点: ", p), RTNORM);
  // One primitive per monitor, in the order they were added (red colour 1, then green colour 3).
  ASSERT_EQ(drawn().size(), 2u);
  EXPECT_EQ(drawn()[0].color, 1);
  EXPECT_EQ(drawn()[1].color, 3);
  EXPECT_EQ(manager()->lastAnswers(), (std::vector<Acad::ErrorStatus>{Acad::eOk, Acad::eInvalidInput}));

  // Removed, the first is not called again; removing it twice is refused.
  ASSERT_EQ(manager()->removePointMonitor(&red), Acad::eOk);
  // Removing a monitor that is no longer registered returns eInvalidInput.
  EXPECT_EQ(manager()->removePointMonitor(&red), Acad::eInvalidInput);
  line().queueScript(L"move 3,4\n0,0\n");
  ASSERT_EQ(acedGetPoint(nullptr, L"点: ", p), RTNORM);
  EXPECT_EQ(list(red.calls), L"1,2");
  EXPECT_EQ(list(green.calls), L"1,2 3,4");
  // Only green is left, and its new line replaces both earlier primitives.
  ASSERT_EQ(drawn().size(), 1u);
  EXPECT_EQ(drawn()[0].color, 3);

  // Another document is current: the first one's monitors hear nothing and its graphics stay.
  AcApDocument* first = curDoc();
  // A new document has its own manager: green, still registered with the first document, is not
  // called, and the first document's graphics are left in place.
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  ASSERT_NE(curDoc(), first);
  line().queueScript(L"move 5,6\n0,0\n");
  ASSERT_EQ(acedGetPoint(nullptr, L"点: ", p), RTNORM);
  EXPECT_EQ(list(green.calls), L"1,2 3,4");
  EXPECT_EQ(first->inputPointManager()->transientGraphics().primitives().size(), 1u);
  EXPECT_TRUE(drawn().empty());
  // Removed through the first document's manager, because curDoc is now the second document.
  first->inputPointManager()->removePointMonitor(&green);
}

TEST_F(InputPointMonitorTest, AMonitorMayRemoveItselfWhileItIsCalled) {
  struct Once : Recorder {
    Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult& out) override {
      // Removes the later monitor and itself during the call. after is never called, even on this
      // first pass, so removals take effect for the rest of the pass being dispatched.
      curDoc()->inputPointManager()->removePointMonitor(other);
      curDoc()->inputPointManager()->removePointMonitor(this);
      return Recorder::monitorInputPoint(in, out);
    }
    AcEdInputPointMonitor* other = nullptr;
  } once;
  Recorder after;
  once.other = &after;
  manager()->addPointMonitor(&once);
  manager()->addPointMonitor(&after);
  // cursorMoved drives the monitors directly, with no prompt active.
  manager()->cursorMoved(AcGePoint3d(1, 1, 0), AcGePoint3d());
  manager()->cursorMoved(AcGePoint3d(2, 2, 0), AcGePoint3d());
  EXPECT_EQ(once.calls.size(), 1u);
  EXPECT_TRUE(after.calls.empty());
  EXPECT_EQ(manager()->numPointMonitors(), 0);
}

// A block reference draws its definition's entities through its transform; by-block colours take
// the reference's colour; kinds without a drawing of their own show their extents box.
TEST_F(InputPointMonitorTest, EntitiesDrawThemselvesThroughTheReferenceTransform) {
  auto* byBlock = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
  // Colour index 0 is by-block, so this line must take the reference's colour 3.
  byBlock->setColorIndex(0);
  auto* circle = new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 0.5);
  circle->setColorIndex(5);
  // A quarter arc of radius 1 from angle 0 to π/2, running from (1,0) to (0,1).
  auto* arc = new AcDbArc(AcGePoint3d(0, 0, 0), 1, 0, M_PI / 2);  // (1,0) to (0,1)
  auto* text = new AcDbText(AcGePoint3d(0, 2, 0), L"标记", AcDbObjectId(), 0.5, 0);
  auto* pl = new AcDbPolyline(3);
  pl->addVertexAt(0, AcGePoint2d(0, 0));
  pl->addVertexAt(1, AcGePoint2d(1, 0));
  pl->addVertexAt(2, AcGePoint2d(1, 1));
  pl->setClosed(true);
  // Major axis (2,0,0) with ratio 0.5, so the minor axis ends at (0,1,0).
  auto* ellipse = new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5);
  AcDbObjectId blk = makeBlock(*db, L"样块", {byBlock, circle, arc, text, pl, ellipse});

  struct Case {
    const char* name;
    AcGeVector3d scale;
    double rotation;
  } cases[] = {{"plain", {1, 1, 1}, 0}, {"scaled and turned", {2, 2, 2}, M_PI / 2}, {"mirrored", {-1, 1, 1}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbBlockReference ref(AcGePoint3d(100, 0, 0), blk);
    ref.setScaleFactors(c.scale);
    ref.setRotation(c.rotation);
    ref.setColorIndex(3);
    // Each expected position is the definition's point passed through the reference's own
    // blockTransform.
    const AcGeMatrix3d m = ref.blockTransform();
    Recorder r;
    r.entity = &ref;
    manager()->addPointMonitor(&r);
    manager()->cursorMoved(AcGePoint3d(), AcGePoint3d());
    manager()->removePointMonitor(&r);

    const auto& g = drawn();
    // One primitive for each of the six entities, in the order the block holds them.
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0].kind, Primitive::kPolyline);
    EXPECT_EQ(list(g[0].points), list({m * AcGePoint3d(0, 0, 0), m * AcGePoint3d(2, 0, 0)}));
    EXPECT_EQ(g[0].color, 3) << "by block takes the reference's colour";

    EXPECT_EQ(g[1].kind, Primitive::kCircle);
    EXPECT_EQ(xy(g[1].center), xy(m * AcGePoint3d(1, 1, 0)));
    // The radius scales by |scale.x|, so a mirror of -1 keeps 0.5 and the scaled case gives 1.
    EXPECT_NEAR(g[1].radius, 0.5 * std::fabs(c.scale.x), 1e-9);
    EXPECT_EQ(g[1].color, 5);

    EXPECT_EQ(g[2].kind, Primitive::kArc);
    EXPECT_NEAR(g[2].sweep, M_PI / 2, 1e-9);
    // The same two ends, whichever way the transform turns the arc.
    std::vector<std::wstring> ends = {xy(arcEnd(g[2], false)), xy(arcEnd(g[2], true))};
    // Sorting compares the ends without regard to direction; a mirror swaps which end comes first.
    std::sort(ends.begin(), ends.end());
    std::vector<std::wstring> want = {xy(m * AcGePoint3d(1, 0, 0)), xy(m * AcGePoint3d(0, 1, 0))};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ends, want);
    // The angle π/4 on the unit circle; the drawn point at half the sweep must land on its
    // transform, which rules out the other quarter between the same two ends.
    AcGeVector3d mid = AcGeVector3d(std::cos(M_PI / 4), std::sin(M_PI / 4), 0);
    AcGePoint3d drawnMid = g[2].center + (g[2].startVector * std::cos(g[2].sweep / 2) +
                                          g[2].normal.crossProduct(g[2].startVector) * std::sin(g[2].sweep / 2)) *
                                             g[2].radius;
    EXPECT_EQ(xy(drawnMid), xy(m * (AcGePoint3d::kOrigin + mid))) << "the arc runs through its own middle";

    EXPECT_EQ(g[3].kind, Primitive::kText);
    EXPECT_EQ(g[3].text, L"标记");
    EXPECT_EQ(xy(g[3].center), xy(m * AcGePoint3d(0, 2, 0)));
    EXPECT_NEAR(g[3].height, 0.5 * std::fabs(c.scale.y), 1e-9);

    EXPECT_EQ(list(g[4].points), list({m * AcGePoint3d(0, 0, 0), m * AcGePoint3d(1, 0, 0), m * AcGePoint3d(1, 1, 0),
                                       m * AcGePoint3d(0, 0, 0)}));
    // The ellipse: by its points, from the end of its major axis round through the end of its minor one.
    ASSERT_GT(g[5].points.size(), 8u);
    EXPECT_EQ(xy(g[5].points.front()), xy(m * AcGePoint3d(2, 0, 0)));
    // Points run from the major end once round and back to it, so the point a quarter of the way
    // round is the minor end; with 33 points that is index 8.
    EXPECT_EQ(xy(g[5].points[(g[5].points.size() - 1) / 4]), xy(m * AcGePoint3d(0, 1, 0)));
    EXPECT_EQ(xy(g[5].points.back()), xy(m * AcGePoint3d(2, 0, 0)));
  }
}

TEST_F(InputPointMonitorTest, AReferenceToItsOwnBlockIsDrawnOnce) {
  AcDbObjectId blk = makeBlock(*db, L"环", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))});
  {
    AcDbObjectPointer<AcDbBlockTableRecord> b(blk, AcDb::kForWrite);
    ASSERT_EQ(b.openStatus(), Acad::eOk);
    // The block holds a reference to itself at (5,0,0), which would nest without end.
    auto* inner = new AcDbBlockReference(AcGePoint3d(5, 0, 0), blk);
    b->appendAcDbEntity(inner);
    inner->close();
  }
  AcDbBlockReference ref(AcGePoint3d(0, 0, 0), blk);
  Recorder r;
  r.entity = &ref;
  manager()->addPointMonitor(&r);
  manager()->cursorMoved(AcGePoint3d(), AcGePoint3d());
  manager()->removePointMonitor(&r);
  // Only the line is drawn; the nested self-reference adds nothing.
  EXPECT_EQ(drawn().size(), 1u);
}

TEST_F(InputPointMonitorTest, MonitorsSeeTheEntityUnderTheCursorAndGiveTheToolTip) {
  struct Tipper : AcEdInputPointMonitor {
    Tipper(const wchar_t* text, bool append) : text(text), append(append) {}
    Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult& out) override {
      picked = in.pickedEntities();
      // With onlyOverEntities set, text is given only when something is picked; a null text never
      // sets a tooltip.
      if (text && (!onlyOverEntities || !picked.isEmpty())) {
        out.setAdditionalTooltipString(text);
        out.setAppendToTooltipStr(append);
      }
      return Acad::eOk;
    }
    const wchar_t* text;
    bool append;
    bool onlyOverEntities = false;
    AcDbObjectIdArray picked;
  };
  AcDbObjectId low = add(*db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)));
  AcDbObjectId high = add(*db, new AcDbLine(AcGePoint3d(0, 1, 0), AcGePoint3d(100, 1, 0)));
  struct Case {
    // The text from a monitor that appends is joined to the earlier text after a line break; text
    // from one that does not append replaces what came before.
    std::vector<std::pair<const wchar_t*, bool>> monitors;  // text, append
    const wchar_t* tooltip;
  } cases[] = {
      {{{L"甲", true}}, L"甲"},
      {{{L"甲", false}, {L"乙", true}}, L"甲\n乙"},
      {{{L"甲", true}, {L"乙", false}}, L"乙"},
      {{{nullptr, true}, {L"乙", true}}, L"乙"},
      {{{nullptr, true}}, L""},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<Tipper>> tippers;
    for (const auto& [text, append] : c.monitors) {
      tippers.push_back(std::make_unique<Tipper>(text, append));
      ASSERT_EQ(manager()->addPointMonitor(tippers.back().get()), Acad::eOk);
    }
    // At y=0.9 the line at y=1 is the single entity picked, not the line at y=0.
    manager()->cursorMoved(AcGePoint3d(50, 0.9, 0), AcGePoint3d());
    EXPECT_EQ(manager()->transientGraphics().tooltip(), c.tooltip);
    EXPECT_TRUE(manager()->transientGraphics().tooltipPoint().isEqualTo(AcGePoint3d(50, 0.9, 0)));
    // The topmost entity within the pick box.
    ASSERT_EQ(tippers[0]->picked.length(), 1);
    EXPECT_EQ(tippers[0]->picked[0], high);
    for (auto& t : tippers) manager()->removePointMonitor(t.get());
  }
  // Away from every entity nothing is picked, and a monitor that then gives no text leaves no tip.
  Tipper t(L"丙", true);
  t.onlyOverEntities = true;
  manager()->addPointMonitor(&t);
  // At y=-2.5 only the lower line is picked, so the tip "丙" is shown.
  manager()->cursorMoved(AcGePoint3d(50, -2.5, 0), AcGePoint3d());
  ASSERT_EQ(t.picked.length(), 1);
  EXPECT_EQ(t.picked[0], low);
  EXPECT_EQ(manager()->transientGraphics().tooltip(), L"丙");
  // Far from both lines nothing is picked, the monitor gives no text, and the tooltip comes back
  // empty.
  manager()->cursorMoved(AcGePoint3d(50, 60, 0), AcGePoint3d());
  EXPECT_TRUE(t.picked.isEmpty());
  EXPECT_EQ(manager()->transientGraphics().tooltip(), L"");
  manager()->removePointMonitor(&t);
}
