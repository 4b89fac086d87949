// The drawn boxes of many entities measured on several threads: the box gathered and the boxes
// kept are, to the bit, those measuring them one by one on the command thread gives.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../src/entities/CadBoxCorners.h"
#include "../src/entities/CadDrawnExtents.h"
#include "../src/entities/CadDrawnExtentsBatch.h"
#include "../src/entities/CadEntityBoxes.h"
#include "CadHostFixture.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbMText.h"
#include "cad/CadView.h"
#include "cad/AcDbStub.h"

using namespace cadtest;

namespace {
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
bool sameBox(const AcDbExtents& a, const AcDbExtents& b) {
  for (int c = 0; c < 3; ++c)
    if (!sameBits(a.minPoint()[c], b.minPoint()[c]) || !sameBits(a.maxPoint()[c], b.maxPoint()[c])) return false;
  return true;
}
std::string text(const AcDbExtents& b) {
  char s[200];
  snprintf(s, sizeof s, "(%.17g %.17g %.17g)-(%.17g %.17g %.17g)", b.minPoint().x, b.minPoint().y, b.minPoint().z,
           b.maxPoint().x, b.maxPoint().y, b.maxPoint().z);
  return s;
}

// What the table keeps of each entity, as known gives it.
struct KeptNow {
  bool found = false;
  CadEntityBoxes::Kept kept;
};
std::vector<KeptNow> keptOf(const std::vector<AcDbObjectId>& ids) {
  std::vector<KeptNow> out;
  for (const AcDbObjectId& id : ids) {
    KeptNow k;
    if (const CadEntityBoxes::Kept* kept = CadEntityBoxes::shared().known(id.stub())) {
      k.found = true;
      k.kept = *kept;
    }
    out.push_back(k);
  }
  return out;
}

// The box one by one, as the view measured before there were threads.
AcDbExtents oneByOne(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m) {
  AcDbExtents box;
  CadDrawnExtents drawn;
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* e = nullptr;
    if (!id.isValid() || id.isErased() || acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents x;
    if (drawn.measure(e, x)) CadBoxCorners::add(x.minPoint(), x.maxPoint(), m, box);
    e->close();
  }
  return box;
}

AcDbText* textAt(const AcGePoint3d& at, const wchar_t* s, double height) {
  return new AcDbText(at, s, AcDbObjectId(), height);
}
}  // namespace

class DrawnExtentsBatchTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    CadEntityBoxes::shared().clear();
    tag = makeBlock(*db, L"标记", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)),
                                   textAt(AcGePoint3d(0, 1, 0), L"WW标", 1.5)});
    auto* bulged = new AcDbPolyline();
    bulged->addVertexAt(0, AcGePoint2d(0, 0), 0.7);
    bulged->addVertexAt(1, AcGePoint2d(3, 0), -1.0);
    bulged->addVertexAt(2, AcGePoint2d(3, 2));
    door = makeBlock(*db, L"门", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 9, 0)),
                                  new AcDbArc(AcGePoint3d(0, 0, 0), 9, 0, M_PI / 2), bulged,
                                  new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 0.5)});
    pair = makeBlock(*db, L"双门", {new AcDbBlockReference(AcGePoint3d(0, 0, 0), door),
                                    new AcDbBlockReference(AcGePoint3d(20, 0, 0), tag)});
  }

  // Each kind the view measures, placed at the i-th spot: curves, texts of every alignment,
  // references nested, mirrored, scaled, turned and with attributes.
  void drawKinds(int i) {
    const double x = (i % 7) * 53.0 - 100, y = (i / 7) * 41.0 - 70;
    add(*db, new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + 7, y - 3, i % 3 ? 0.0 : -0.0)));
    add(*db, new AcDbArc(AcGePoint3d(x + 3, y + 3, 0), 2.5, 0.2 * i, 0.2 * i + 2));
    add(*db, new AcDbCircle(AcGePoint3d(x - 3, y, 0), AcGeVector3d::kZAxis, 1 + i % 4));
    auto* p = new AcDbPolyline();
    p->addVertexAt(0, AcGePoint2d(x, y + 10), i % 2 ? 1.0 : -0.4);
    p->addVertexAt(1, AcGePoint2d(x + 5, y + 10), 0.3);
    p->addVertexAt(2, AcGePoint2d(x + 5, y + 14));
    p->setClosed(i % 2 == 0);
    add(*db, p);
    AcDbText* t = textAt(AcGePoint3d(x, y + 20, 0), i % 2 ? L"D-12" : L"房间 WM", 2.5);
    t->setRotation(0.3 * i);
    t->setOblique(i % 3 ? 0.2 : 0.0);
    t->setWidthFactor(i % 4 ? 1.0 : 0.7);
    const AcDb::TextHorzMode h[] = {AcDb::kTextLeft, AcDb::kTextCenter, AcDb::kTextRight, AcDb::kTextMid};
    const AcDb::TextVertMode v[] = {AcDb::kTextBase, AcDb::kTextBottom, AcDb::kTextVertMid, AcDb::kTextTop};
    t->setHorizontalMode(h[i % 4]);
    t->setVerticalMode(v[(i / 4) % 4]);
    t->setAlignmentPoint(AcGePoint3d(x + 1, y + 21, 0));
    if (i % 5 == 0) t->setNormal(AcGeVector3d(0, 0, -1));
    add(*db, t);
    if (i % 3 == 0) {
      auto* m = new AcDbMText();
      m->setLocation(AcGePoint3d(x, y - 10, 0));
      m->setTextHeight(2);
      m->setContents(L"说明\nWWW");
      add(*db, m);
    }
    auto* r = new AcDbBlockReference(AcGePoint3d(x + 10, y + 5, 0), i % 2 ? door : pair);
    r->setRotation(i % 4 == 1 ? M_PI / 2 : i % 4 == 2 ? 0.4 : 0.0);
    r->setScaleFactors(AcGeVector3d(i % 3 == 1 ? -1.0 : 1.5, i % 5 == 2 ? -2.0 : 1.0, 1.0));
    const AcDbObjectId ref = add(*db, r);
    if (i % 4 == 3) {
      AcDbObjectPointer<AcDbBlockReference> w(ref, AcDb::kForWrite);
      auto* att = new AcDbAttribute();
      att->setPosition(AcGePoint3d(x + 10, y + 8, 0));
      att->setTextString(L"M1021");
      att->setHeight(1.2);
      att->setTag(L"编号");
      AcDbObjectId attId;
      w->appendAttribute(attId, att);
      att->close();
    }
    add(*db, new AcDbBlockReference(AcGePoint3d(x - 10, y - 5, 0), tag));
  }

  std::vector<AcDbObjectId> modelSpace() {
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    return ms->entityIds();
  }

  // The batch, on `threads` threads in pieces of `piece`, against one by one from the same table:
  // the same box, and the same boxes kept afterwards.
  void expectAsOneByOne(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m, const std::string& stage,
                        bool fromScratch = true) {
    for (unsigned threads : {2u, 4u, 8u}) {
      for (size_t piece : {size_t(3), size_t(16), size_t(1000)}) {
        const std::string what = stage + ", " + std::to_string(threads) + " threads, pieces of " + std::to_string(piece);
        if (fromScratch) CadEntityBoxes::shared().clear();
        const AcDbExtents plain = oneByOne(ids, m);
        const std::vector<KeptNow> keptPlain = keptOf(ids);
        if (fromScratch) CadEntityBoxes::shared().clear();
        AcDbExtents batch;
        CadDrawnExtentsBatch::addAll(ids, m, batch, threads, piece);
        EXPECT_TRUE(sameBox(plain, batch)) << what << ": " << text(plain) << " against " << text(batch);
        const std::vector<KeptNow> keptBatch = keptOf(ids);
        for (size_t i = 0; i < ids.size(); ++i) {
          const KeptNow &a = keptPlain[i], &b = keptBatch[i];
          const AcDbObject* o = ids[i].stub()->object;
          const std::wstring wide = o ? o->isA()->name() : L"none";
          const std::string kind(wide.begin(), wide.end());
          ASSERT_EQ(a.found, b.found) << what << ", entity " << i << " " << kind;
          if (!a.found) continue;
          EXPECT_TRUE(a.kept.has == b.kept.has && sameBox(a.kept.box, b.kept.box) && a.kept.type == b.kept.type &&
                      a.kept.layer == b.kept.layer && a.kept.visible == b.kept.visible && a.kept.curve == b.kept.curve)
              << what << ", entity " << i << " " << kind << ": " << text(a.kept.box) << " against "
              << text(b.kept.box);
        }
      }
    }
  }

  AcDbObjectId tag, door, pair;
};

TEST_F(DrawnExtentsBatchTest, EveryKindMeasuredOnThreadsAsOneByOne) {
  for (int i = 0; i < 40; ++i) drawKinds(i);
  const std::vector<AcDbObjectId> ids = modelSpace();
  const AcGeMatrix3d turned = AcGeMatrix3d::rotation(0.7, AcGeVector3d::kZAxis, AcGePoint3d(3, 4, 0)) *
                              AcGeMatrix3d::scaling(0.25, AcGePoint3d(-5, 2, 0));
  for (const AcGeMatrix3d& m : {AcGeMatrix3d(), turned}) expectAsOneByOne(ids, m, "drawn");
  // Each kind alone, so that none hides behind another's box.
  std::vector<std::pair<const AcRxClass*, std::vector<AcDbObjectId>>> kinds;
  for (const AcDbObjectId& id : ids) {
    const AcRxClass* c = id.stub()->object->isA();
    auto at = std::find_if(kinds.begin(), kinds.end(), [c](const auto& k) { return k.first == c; });
    if (at == kinds.end()) at = kinds.insert(kinds.end(), {c, {}});
    at->second.push_back(id);
  }
  ASSERT_GE(kinds.size(), size_t(7));
  for (const auto& [c, list] : kinds) {
    const std::wstring name = c->name();
    expectAsOneByOne(list, turned, std::string(name.begin(), name.end()));
  }
}

TEST_F(DrawnExtentsBatchTest, BoxesKeptThroughChangesAreTakenAsOneByOneTakesThem) {
  for (int i = 0; i < 24; ++i) drawKinds(i);
  const std::vector<AcDbObjectId> ids = modelSpace();
  AcDbExtents first;
  CadDrawnExtentsBatch::addAll(ids, AcGeMatrix3d(), first, 4, 5);
  // Extended data and layers on references and curves (boxes that hold), an entity moved, one
  // erased, a block's curve changed, one left open for write.
  acdbRegApp(L"KTN_TEST", db);
  resbuf* xd = acutBuildList(1001, L"KTN_TEST", 1000, L"门", 0);
  for (size_t i = 0; i < ids.size(); i += 3) {
    AcDbObjectPointer<AcDbEntity> e(ids[i], AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    e->setXData(xd);
    if (i % 2) e->setLayer(L"0");
  }
  acutRelRb(xd);
  {
    AcDbObjectPointer<AcDbEntity> e(ids[4], AcDb::kForWrite);
    e->transformBy(AcGeMatrix3d::translation(AcGeVector3d(500, 0, 0)));
  }
  {
    AcDbObjectPointer<AcDbEntity> e(ids[7], AcDb::kForWrite);
    e->erase();
  }
  {
    AcDbBlockTableRecordPointer b(door, AcDb::kForRead);
    AcDbObjectPointer<AcDbLine> l(b->entityIds().front(), AcDb::kForWrite);
    l->setEndPoint(AcGePoint3d(0, 30, 0));
  }
  AcDbEntity* open = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(open, ids[10], AcDb::kForWrite), Acad::eOk);
  expectAsOneByOne(ids, AcGeMatrix3d(), "after changes", false);
  open->close();
  expectAsOneByOne(ids, AcGeMatrix3d(), "closed again", false);
}

TEST_F(DrawnExtentsBatchTest, ListsThatAreNotOneBlocksMeasureAsOneByOne) {
  for (int i = 0; i < 12; ++i) drawKinds(i);
  std::vector<AcDbObjectId> ids = modelSpace();
  // Entities twice over, in pieces apart; then with a block's own entities among them.
  std::vector<AcDbObjectId> twice = ids;
  twice.insert(twice.end(), ids.begin(), ids.end());
  expectAsOneByOne(twice, AcGeMatrix3d(), "twice over");
  AcDbBlockTableRecordPointer b(door, AcDb::kForRead);
  std::vector<AcDbObjectId> mixed = ids;
  for (const AcDbObjectId& id : b->entityIds()) mixed.insert(mixed.begin() + 5, id);
  b.close();
  expectAsOneByOne(mixed, AcGeMatrix3d(), "with a block's entities");
}

TEST_F(DrawnExtentsBatchTest, ZoomExtentsOfALargeDrawingShowsWhatOneByOneMeasures) {
  for (int i = 0; i < 1200; ++i) drawKinds(i);
  const std::vector<AcDbObjectId> ids = modelSpace();
  ASSERT_GE(ids.size(), size_t(8192));
  CadView& view = CadHost::instance().variables().view();
  view.reset();
  const AcGeMatrix3d toDisplay = view.worldToDisplay();
  script(L"ZOOM E\n");
  const AcGePoint2d center = view.center();
  const double height = view.height();
  // The same box, measured one by one from nothing kept, and the same view from it.
  CadEntityBoxes::shared().clear();
  const AcDbExtents plain = oneByOne(ids, toDisplay);
  CadEntityBoxes::shared().clear();
  AcDbExtents batch;
  CadDrawnExtentsBatch::addAll(ids, toDisplay, batch);
  EXPECT_TRUE(sameBox(plain, batch)) << text(plain) << " against " << text(batch);
  view.reset();
  ASSERT_EQ(view.showWindow(AcGePoint2d(plain.minPoint().x, plain.minPoint().y),
                            AcGePoint2d(plain.maxPoint().x, plain.maxPoint().y)),
            Acad::eOk);
  EXPECT_TRUE(sameBits(view.center().x, center.x) && sameBits(view.center().y, center.y) &&
              sameBits(view.height(), height));
}

// How many threads measure a list: none beside the command thread for a short list or a busy
// machine; the machine's load counted on the cores the process may run on by their share of
// the machine's processors.
TEST(DrawnExtentsBatchThreads, ThreadsFollowTheCoresAndTheirShareOfTheLoad) {
  struct Case {
    size_t count;
    unsigned cores, online;
    double load;
    unsigned threads;
  } cases[] = {
      {100000, 2, 8, 1.5, 2},  // a load spread over eight processors leaves two kept ones idle
      {100000, 2, 2, 1.5, 1},  // all of it on the two
      {100000, 2, 8, 6.0, 1},  // a busy machine
      {100000, 4, 4, 2.5, 2},  // one and a half cores idle
      {100000, 8, 8, 0, 8},
      {100000, 16, 16, 0, 8},  // at most eight
      {20000, 8, 8, 0, 8},     // ten pieces
      {9000, 8, 8, 0, 5},      // five pieces
      {5000, 8, 8, 0, 1},      // too short a list
      {100000, 1, 8, 0, 1},
      {100000, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.cores << "/" << c.online << " load " << c.load);
    EXPECT_EQ(CadDrawnExtentsBatch::threadsFor(c.count, c.cores, c.online, c.load), c.threads);
  }
}
