// Block re-combination through the stand-in host: exploded symbols found again (turned,
// mirrored, coloured, on other layers) and replaced by references, like references found and
// re-pointed, and what a run must never do to the drawing.
#include <cmath>
#include <limits>
#include <algorithm>
#include <string>
#include <vector>

#include "AutoFreePointer.h"
#include "CCADDocLocker.h"
#include "CCombineExplodedBlock.h"
#include "AcDbUtils.h"
#include "AcGeUtils.h"
#include "AcUiUtils.h"
#include "DwgkitFixture.h"
#include "cad/AcDbSymbolTableIterator.h"
#include "cad/CadProgressMeter.h"

namespace {
const double kPi = 3.14159265358979323846;

// What a drawn entity looks like: its kind and its defining points (a line's ends in either
// order, a circle's centre with its radius as a point's x).
struct Shape {
  // The class name, with a text's string appended by shapeOf, so texts with different strings
  // never compare equal.
  std::wstring kind;
  std::vector<AcGePoint3d> points;
  // Lines match with their ends in either order. Every other kind compares point by point in
  // order, so a circle's radius, stored as x, is held to the same tolerance as its centre. Shapes
  // of a kind that gets no points compare equal whenever their kinds agree.
  bool sameAs(const Shape& o, double tol) const {
    if (kind != o.kind || points.size() != o.points.size()) return false;
    if (kind == L"AcDbLine") {
      auto near = [tol](const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) <= tol; };
      return (near(points[0], o.points[0]) && near(points[1], o.points[1])) ||
             (near(points[0], o.points[1]) && near(points[1], o.points[0]));
    }
    for (size_t i = 0; i < points.size(); ++i)
      if (points[i].distanceTo(o.points[i]) > tol) return false;
    return true;
  }
};

// Kinds other than line, circle and text keep only their class name.
Shape shapeOf(const AcDbEntity* e) {
  Shape s{e->isA()->name(), {}};
  if (auto* l = AcDbLine::cast(e)) {
    s.points = {l->startPoint(), l->endPoint()};
  } else if (auto* c = AcDbCircle::cast(e)) {
    s.points = {c->center(), AcGePoint3d(c->radius(), 0, 0)};
  } else if (auto* t = AcDbText::cast(e)) {
    s.points = {t->position()};
    s.kind += L":" + std::wstring(t->textStringConst());
  }
  return s;
}

// The third argument opens erased entities too, so groups a run erased can still be read. Anything
// that fails to open becomes "?", which matches no drawn kind.
Shape shapeOf(AcDbObjectId id) {
  AcDbObjectPointer<AcDbEntity> e(id, AcDb::kForRead, true);
  return e.openStatus() == Acad::eOk ? shapeOf(e.object()) : Shape{L"?", {}};
}

class CombineTest : public DwgkitTest {
 protected:
  // An asymmetric symbol about its centre c: three spokes of different lengths and directions
  // from c and a circle round c that sets the symbol's extents, so its centre is c however it
  // is turned. Placed by xf (taken about c), with the given colour and layer.
  std::vector<AcDbObjectId> drawSymbol(const AcGePoint3d& c, const AcGeMatrix3d& xf = AcGeMatrix3d(), int color = 1,
                                       const wchar_t* layer = L"0") {
    struct Spoke {
      double length, degrees;
    };
    // Three different lengths at three different angles, so no turn or mirror maps the spokes onto
    // themselves and a match fixes a single placement.
    const Spoke spokes[] = {{200, 20}, {120, 75}, {160, 210}};
    std::vector<AcDbEntity*> made;
    for (const Spoke& s : spokes) {
      double a = s.degrees * kPi / 180;
      made.push_back(
          new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(s.length * std::cos(a), s.length * std::sin(a), 0)));
    }
    // Centred on the origin, the circle looks the same under every turn and mirror.
    made.push_back(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 150));
    return place(made, c, xf, color, layer);
  }
  // Entities drawn about the origin, placed by xf and moved to c, then added.
  std::vector<AcDbObjectId> place(const std::vector<AcDbEntity*>& made, const AcGePoint3d& c, const AcGeMatrix3d& xf,
                                  int color, const wchar_t* layer) {
    std::vector<AcDbObjectId> ids;
    for (AcDbEntity* e : made) {
      e->setDatabaseDefaults(db);
      e->setColorIndex((Adesk::UInt16)color);
      e->setLayer(layer);
      // xf acts first, about the origin where the pieces were drawn, and the translation then
      // moves them to c. The other order would turn them about the world origin.
      e->transformBy(AcGeMatrix3d::translation(c.asVector()) * xf);
      ids.push_back(add(e));
    }
    return ids;
  }
  static AcGeMatrix3d turn(double degrees) { return AcGeMatrix3d::rotation(degrees * kPi / 180, AcGeVector3d::kZAxis); }
  // Negating x reflects about the Y axis, giving a transform with determinant −1.
  static AcGeMatrix3d mirrorX() {
    AcGeMatrix3d m;
    m.entry[0][0] = -1;
    return m;
  }
  // Scaled about the origin, so a scaled copy differs in size from the sample.
  static AcGeMatrix3d scaled(double f) { return AcGeMatrix3d::scaling(f, AcGePoint3d(0, 0, 0)); }

  static AcDbObjectIdArray arrayOf(const std::vector<AcDbObjectId>& v) {
    AcDbObjectIdArray a;
    for (const AcDbObjectId& id : v) a.append(id);
    return a;
  }
  static void appendTo(AcDbObjectIdArray& a, const std::vector<AcDbObjectId>& v) {
    for (const AcDbObjectId& id : v) a.append(id);
  }
  // The live entities of model space.
  std::vector<AcDbObjectId> modelSpace() {
    std::vector<AcDbObjectId> out;
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
    // Erased ids are skipped, so counts taken before and after a run compare live entities only.
    for (const AcDbObjectId& id : ms->entityIds())
      if (!id.isErased()) out.push_back(id);
    return out;
  }
  // The names of the live block-table records.
  std::vector<std::wstring> blockNames() {
    // Records that fail to open are left out. Names come in iteration order, so comparing two
    // lists also compares their order.
    std::vector<std::wstring> out;
    AcDbBlockTablePointer bt(db, AcDb::kForRead);
    AcDbSymbolTableIterator* it = nullptr;
    bt->newIterator(it);
    for (; !it->done(); it->step()) {
      AcDbBlockTableRecord* r = nullptr;
      if (it->getRecord(r, AcDb::kForRead) != Acad::eOk) continue;
      const ACHAR* name = nullptr;
      r->getName(name);
      out.push_back(name);
      r->close();
    }
    // The iterator from newIterator is the caller's to delete.
    delete it;
    return out;
  }
  // The pieces a reference shows, as shapes.
  static std::vector<Shape> exploded(AcDbObjectId refId) {
    std::vector<Shape> out;
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
    if (ref.openStatus() != Acad::eOk) return out;
    AcDbVoidPtrArray pieces;
    // explode hands back new entities owned by the caller; each is read and then deleted. If the
    // reference cannot be opened or exploded, the result is empty, which fails sameShapes unless
    // nothing was wanted.
    if (ref->explode(pieces) != Acad::eOk) return out;
    for (void* p : pieces) {
      auto* e = static_cast<AcDbEntity*>(p);
      out.push_back(shapeOf(e));
      delete e;
    }
    return out;
  }
  // Whether the shapes are those of the entities, one for one, within tol.
  static ::testing::AssertionResult sameShapes(const std::vector<Shape>& got, const std::vector<Shape>& want,
                                               double tol = 1e-6) {
    if (got.size() != want.size())
      return ::testing::AssertionFailure() << got.size() << " pieces, " << want.size() << " wanted";
    // Each wanted shape can stand for one piece only, so repeated shapes must appear equally often
    // in both lists. Matching takes the first unused fit in want's order.
    std::vector<bool> used(want.size(), false);
    for (const Shape& g : got) {
      bool found = false;
      for (size_t i = 0; i < want.size() && !found; ++i)
        if (!used[i] && g.sameAs(want[i], tol)) used[i] = found = true;
      if (!found) {
        auto f = ::testing::AssertionFailure();
        f << "a " << std::string(g.kind.begin(), g.kind.end()) << " at";
        for (const AcGePoint3d& p : g.points) f << " (" << p.x << "," << p.y << ")";
        return f << " matches nothing drawn";
      }
    }
    return ::testing::AssertionSuccess();
  }
  static std::vector<Shape> shapesOf(const std::vector<AcDbObjectId>& ids) {
    std::vector<Shape> out;
    for (const AcDbObjectId& id : ids) out.push_back(shapeOf(id));
    return out;
  }
  // The caller's pointer keeps the reference open for its scope. A null return lets ASSERT_NE stop
  // the test before the reference is used.
  static AcDbBlockReference* openRef(AcDbObjectId id, AcDbObjectPointer<AcDbBlockReference>& ptr) {
    ptr.open(id, AcDb::kForRead);
    return ptr.openStatus() == Acad::eOk ? ptr.object() : nullptr;
  }

  // A combiner of the sample into the destination, with the settings given.
  CCombineExplodedBlock combiner(const std::vector<AcDbObjectId>& sample, const AcDbObjectIdArray& dest,
                                 const CCombineInfo& info = CCombineInfo(), const wchar_t* name = L"*U") {
    // Returned by value; tests may still change the insert point afterwards.
    CCombineExplodedBlock c;
    c.SetCombineInfo(info);
    c.SetOriginArray(arrayOf(sample));
    c.SetDestArray(dest);
    c.SetInsertPt(kInsert);
    c.SetBlkTblRcdName(name);
    return c;
  }
  // Not the sample's centre, so that the references' offsets are seen.
  const AcGePoint3d kInsert{37, -12, 0};
};
}  // namespace

// ---- exploded mode, one group found as the whole pool

TEST_F(CombineTest, ACopyTurnedOrMirroredBecomesAReferenceThatShowsItAgain) {
  struct Case {
    const char* name;
    AcGeMatrix3d xf;
    bool matches;
    bool mirrored;
  };
  const Case cases[] = {
      {"moved only", AcGeMatrix3d(), true, false},
      {"turned 30 degrees", turn(30), true, false},
      {"turned 200 degrees", turn(200), true, false},
      {"turned 315 degrees", turn(315), true, false},
      {"mirrored", mirrorX(), true, true},
      {"mirrored and turned 120 degrees", turn(120) * mirrorX(), true, true},
      {"mirrored and turned 250 degrees", turn(250) * mirrorX(), true, true},
      {"twice as large", scaled(2), false, false},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own row, 5000 apart, so no symbol overlaps another case's.
    y += 5000;
    std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, y, 0));
    std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, y + 500, 0), c.xf);
    std::vector<Shape> drawn = shapesOf(copy);
    CCombineExplodedBlock comb = combiner(sample, arrayOf(copy));
    comb.SetInsertPt(AcGePoint3d(37, y - 12, 0));

    AcDbObjectIdArray matched;
    // Four entities per symbol: three spokes and the circle.
    EXPECT_EQ(comb.CalcMatchedIdArray(matched), c.matches ? 4 : 0);
    AcDbObjectIdArray refs;
    // The buffer is sized by the class's own constant; the run writes its message there.
    TCHAR message[CCombineExplodedBlock::kMessageSize] = {};
    int n = comb.TransformToBlock(refs, message);
    ASSERT_EQ(n, c.matches ? 1 : 0);
    EXPECT_EQ(refs.length(), n);
    // The message carries the count of groups matched.
    EXPECT_STREQ(message, c.matches ? L"成功匹配到 1 个图块！" : L"成功匹配到 0 个图块！");
    for (const AcDbObjectId& id : sample) EXPECT_FALSE(id.isErased()) << "the sample was not searched";
    if (!c.matches) {
      for (const AcDbObjectId& id : copy) EXPECT_FALSE(id.isErased());
      continue;
    }
    for (const AcDbObjectId& id : copy) EXPECT_TRUE(id.isErased());
    // drawn was captured before the run, since the run erases the copy.
    EXPECT_TRUE(sameShapes(exploded(refs[0]), drawn));
    AcDbObjectPointer<AcDbBlockReference> ref;
    ASSERT_NE(openRef(refs[0], ref), nullptr);
    // The reference takes colour index 6, although the copy was drawn in colour 1.
    EXPECT_EQ(ref->colorIndex(), 6);
    // The reference's transform is a mirror exactly when the copy was mirrored.
    EXPECT_EQ(AcGeUtils::IsMirrorMatrix(ref->blockTransform()), c.mirrored);
  }
}

// ---- exploded mode, arrays found round each seed

TEST_F(CombineTest, ArraysOfCopiesAreFoundRoundEachSeedAndReplacedWithTheSampleItself) {
  struct Case {
    const char* name;
    std::vector<AcGeMatrix3d> copies;
    int references;  // the sample's own included
  };
  const Case cases[] = {
      {"moved copies", {AcGeMatrix3d(), AcGeMatrix3d(), AcGeMatrix3d()}, 4},
      {"turned copies", {turn(45), turn(90), turn(170), turn(290)}, 5},
      {"mirrored copies", {mirrorX(), turn(60) * mirrorX(), turn(300) * mirrorX()}, 4},
      {"turned, mirrored and scaled copies", {turn(15), scaled(0.5), turn(100) * mirrorX(), scaled(3)}, 3},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    y += 10000;
    std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, y, 0));
    // The sample itself is among the entities to search, so it is matched, replaced and counted in
    // references too.
    AcDbObjectIdArray dest = arrayOf(sample);
    std::vector<std::vector<AcDbObjectId>> copies;
    double x = 0;
    for (const AcGeMatrix3d& xf : c.copies) {
      // Copies sit 2000 apart along the row, far beyond a symbol's 200-unit reach.
      x += 2000;
      copies.push_back(drawSymbol(AcGePoint3d(x, y, 0), xf));
      appendTo(dest, copies.back());
    }
    CCombineExplodedBlock comb = combiner(sample, dest);
    comb.SetInsertPt(AcGePoint3d(37, y - 12, 0));

    AcDbObjectIdArray matched;
    // Each replaced group contributes four entities. In the last case the 0.5 and 3 scaled copies
    // fail, leaving the sample and two copies: 3 × 4 = 12.
    EXPECT_EQ(comb.CalcMatchedIdArray(matched), 4 * c.references);
    AcDbObjectIdArray refs;
    ASSERT_EQ(comb.TransformToBlock(refs), c.references);

    // Each reference shows the group it replaced, which is gone; what matched nothing stays.
    std::vector<std::vector<AcDbObjectId>> groups = copies;
    // Group 0 is the sample, whose reference is expected first in refs.
    groups.insert(groups.begin(), sample);
    std::vector<std::vector<Shape>> drawn;
    for (const auto& g : groups) drawn.push_back(shapesOf(g));
    int replaced = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
      // A group's first entity tells whether the group was replaced; the rest must agree with it.
      if (!groups[i][0].isErased()) {
        for (const AcDbObjectId& id : groups[i]) EXPECT_FALSE(id.isErased());
        continue;
      }
      ++replaced;
      for (const AcDbObjectId& id : groups[i]) EXPECT_TRUE(id.isErased());
      int showing = 0;
      for (const AcDbObjectId& r : refs)
        if (sameShapes(exploded(r), drawn[i])) ++showing;
      EXPECT_EQ(showing, 1) << "group " << i;
    }
    EXPECT_EQ(replaced, c.references);
    AcDbObjectPointer<AcDbBlockReference> first;
    ASSERT_NE(openRef(refs[0], first), nullptr);
    EXPECT_TRUE(first->position().isEqualTo(AcGePoint3d(37, y - 12, 0)))
        << "the sample's reference is at the insertion point";
    EXPECT_NEAR(first->rotation(), 0, 1e-12);
  }
}

TEST_F(CombineTest, CopiesOnTopOfOneAnotherGiveOneReferenceAndAreAllErased) {
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0));
  std::vector<AcDbObjectId> a = drawSymbol(AcGePoint3d(3000, 0, 0), turn(40));
  // Same place and turn as a, so the two groups lie exactly on top of one another.
  std::vector<AcDbObjectId> b = drawSymbol(AcGePoint3d(3000, 0, 0), turn(40));
  AcDbObjectIdArray dest = arrayOf(a);
  appendTo(dest, b);
  CCombineExplodedBlock comb = combiner(sample, dest);
  AcDbObjectIdArray matched, refs;
  // Both copies match: 2 × 4 entities.
  EXPECT_EQ(comb.CalcMatchedIdArray(matched), 8);
  TCHAR message[CCombineExplodedBlock::kMessageSize] = {};
  EXPECT_EQ(comb.TransformToBlock(refs, message), 1);
  EXPECT_STREQ(message, L"成功匹配到 2 个图块！") << "counted before overlapping references are dropped";
  for (const AcDbObjectId& id : a) EXPECT_TRUE(id.isErased());
  for (const AcDbObjectId& id : b) EXPECT_TRUE(id.isErased());
  // One reference stands for both erased groups.
  EXPECT_TRUE(sameShapes(exploded(refs[0]), shapesOf(a)));
}

TEST_F(CombineTest, OnlyTheEntitiesToSearchAreGroupedAndErased) {
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0));
  // A copy the caller did not select, drawn first, under the selected one; and a lone line.
  std::vector<AcDbObjectId> unselected = drawSymbol(AcGePoint3d(3000, 0, 0), turn(25));
  // Same place and turn as the unselected copy; only ids in dest may be erased.
  std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, 0, 0), turn(25));
  // A line in dest that belongs to no symbol must stay.
  AcDbObjectId lone = add(new AcDbLine(AcGePoint3d(5000, 0, 0), AcGePoint3d(5100, 0, 0)));
  AcDbObjectIdArray dest = arrayOf(copy);
  dest.append(lone);
  CCombineExplodedBlock comb = combiner(sample, dest);
  AcDbObjectIdArray refs;
  EXPECT_EQ(comb.TransformToBlock(refs), 1);
  for (const AcDbObjectId& id : copy) EXPECT_TRUE(id.isErased());
  for (const AcDbObjectId& id : unselected) EXPECT_FALSE(id.isErased());
  for (const AcDbObjectId& id : sample) EXPECT_FALSE(id.isErased());
  EXPECT_FALSE(lone.isErased());
}

TEST_F(CombineTest, ColourLayerAndPrecisionDecideWhatPairs) {
  addLayer(L"墙");
  struct Case {
    const char* name;
    // Built as (precision, colour, layer, mirror, rotate), as these case names and the
    // reference-mode tests use it. Only 1 turns the colour or layer check on; 0 leaves it off, and
    // so does 2 for colour.
    CCombineInfo info;
    int copyColor;
    const wchar_t* copyLayer;
    double spokeStretch;  // added to the copy's longest spoke
    bool matches;
  };
  // At precision 1, a spoke 5 units longer still pairs and one 15 units longer does not. At
  // precision 2 the 15 passes, and at precision 0 even 0.5 fails.
  const Case cases[] = {
      {"colour differs, case colour on", CCombineInfo(1, 1, 1, 0, 0), 3, L"0", 0, false},
      {"colour differs, case colour 2 is not on", CCombineInfo(1, 2, 1, 0, 0), 3, L"0", 0, true},
      {"colour differs, case colour off", CCombineInfo(1, 0, 1, 0, 0), 3, L"0", 0, true},
      {"layer differs, case layer on", CCombineInfo(1, 1, 1, 0, 0), 1, L"墙", 0, false},
      {"layer differs, case layer off", CCombineInfo(1, 1, 0, 0, 0), 1, L"墙", 0, true},
      {"mirror and rotate switches change nothing here", CCombineInfo(1, 1, 1, 1, 1), 1, L"0", 0, true},
      {"a spoke 5 units longer, precision 1", CCombineInfo(1, 1, 1, 0, 0), 1, L"0", 5, true},
      {"a spoke 15 units longer, precision 1", CCombineInfo(1, 1, 1, 0, 0), 1, L"0", 15, false},
      {"a spoke 15 units longer, precision 2", CCombineInfo(2, 1, 1, 0, 0), 1, L"0", 15, true},
      {"a spoke 0.5 units longer, precision 0", CCombineInfo(0, 1, 1, 0, 0), 1, L"0", 0.5, false},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    y += 5000;
    std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, y, 0));
    std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, y, 0), AcGeMatrix3d(), c.copyColor, c.copyLayer);
    if (c.spokeStretch != 0) {
      // copy[0] is the 200-long spoke. Its far end moves out along the spoke while its start stays
      // at the centre.
      AcDbObjectPointer<AcDbLine> spoke(copy[0], AcDb::kForWrite);
      AcGeVector3d along = (spoke->endPoint() - spoke->startPoint()).normal();
      spoke->setEndPoint(spoke->endPoint() + along * c.spokeStretch);
    }
    CCombineExplodedBlock comb = combiner(sample, arrayOf(copy), c.info);
    AcDbObjectIdArray matched;
    EXPECT_EQ(comb.CalcMatchedIdArray(matched), c.matches ? 4 : 0);
  }
}

TEST_F(CombineTest, TextsPairOnlyWithTheSameString) {
  auto symbolWithText = [this](const AcGePoint3d& at, const wchar_t* text) {
    std::vector<AcDbObjectId> ids = drawSymbol(at);
    // The text sits off the centre, at height 25, with a null style id.
    auto* t = new AcDbText(at + AcGeVector3d(10, 10, 0), text, AcDbObjectId(), 25);
    t->setDatabaseDefaults(db);
    t->setColorIndex(1);
    ids.push_back(add(t));
    return ids;
  };
  std::vector<AcDbObjectId> sample = symbolWithText(AcGePoint3d(0, 0, 0), L"配电箱");
  std::vector<AcDbObjectId> same = symbolWithText(AcGePoint3d(3000, 0, 0), L"配电箱");
  std::vector<AcDbObjectId> other = symbolWithText(AcGePoint3d(0, 3000, 0), L"配电柜");
  AcDbObjectIdArray matched;
  // The four symbol entities plus the text.
  EXPECT_EQ(combiner(sample, arrayOf(same)).CalcMatchedIdArray(matched), 5);
  // Identical geometry with a different string pairs nothing at all.
  EXPECT_EQ(combiner(sample, arrayOf(other)).CalcMatchedIdArray(matched), 0);
}

// ---- refusals and what a run leaves behind

TEST_F(CombineTest, RefusalsSayWhyAndChangeNothing) {
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0));
  std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, 0, 0));
  auto* t1 = new AcDbText(AcGePoint3d(0, 5000, 0), L"甲", AcDbObjectId(), 25);
  auto* t2 = new AcDbText(AcGePoint3d(3000, 5000, 0), L"甲", AcDbObjectId(), 25);
  AcDbObjectId text1 = add(t1), text2 = add(t2);
  struct Case {
    const char* name;
    std::vector<AcDbObjectId> origin;
    AcDbObjectIdArray dest;
    const wchar_t* message;
  };
  // One entity fewer to search than the sample's four.
  AcDbObjectIdArray fewer = arrayOf(copy);
  fewer.removeAt(0);
  AcDbObjectIdArray texts;
  texts.append(text2);
  const Case cases[] = {
      {"fewer entities to search than in the sample", sample, fewer, L"样本的实体个数大于需要匹配的个数！"},
      {"no sample", {}, arrayOf(copy), L"创建块表记录失败！"},
      {"a sample of texts alone has no centre", {text1}, texts, L"样本中没有可定位的实体！"},
  };
  // Taken once before the loop; every refused case must leave the block names and the entity count
  // as they were.
  const std::vector<std::wstring> blocksBefore = blockNames();
  const size_t entitiesBefore = modelSpace().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCombineExplodedBlock comb = combiner(c.origin, c.dest);
    AcDbObjectIdArray ids;
    // A stale id placed first shows that the run empties the output array even when it refuses.
    ids.append(copy[0]);  // whatever was there goes
    TCHAR message[CCombineExplodedBlock::kMessageSize] = {};
    EXPECT_EQ(comb.TransformToBlock(ids, message), 0);
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_STREQ(message, c.message);
    // For the same settings, CalcMatchedIdArray also returns 0.
    EXPECT_EQ(comb.CalcMatchedIdArray(ids), 0);
    EXPECT_EQ(comb.TransformToBlock(ids), 0) << "no message buffer";
    EXPECT_EQ(blockNames(), blocksBefore);
    EXPECT_EQ(modelSpace().size(), entitiesBefore);
  }
}

TEST_F(CombineTest, CalcMatchedLeavesTheDrawingAsItWas) {
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0));
  AcDbObjectIdArray dest = arrayOf(sample);
  appendTo(dest, drawSymbol(AcGePoint3d(2000, 0, 0), turn(70)));
  appendTo(dest, drawSymbol(AcGePoint3d(4000, 0, 0), mirrorX()));
  // Pairs each live id with its shape; these are compared later with tolerance 0, so any move or
  // change shows.
  auto snapshot = [this] {
    std::vector<std::pair<AcDbObjectId, Shape>> out;
    for (const AcDbObjectId& id : modelSpace()) out.emplace_back(id, shapeOf(id));
    return out;
  };
  const auto before = snapshot();
  const std::vector<std::wstring> blocksBefore = blockNames();
  const AcGePoint3d centreBefore = AcUiUtils::GetCADPtVar(L"VIEWCTR");
  const double sizeBefore = AcUiUtils::GetCADDblVar(L"VIEWSIZE");
  // Run with both the default name and a chosen one; neither may leave a record behind.
  for (const wchar_t* name : {L"*U", L"符号"}) {
    CCombineExplodedBlock comb = combiner(sample, dest, CCombineInfo(), name);
    AcDbObjectIdArray ids;
    // Three groups of four: the sample, the turned copy and the mirrored copy.
    EXPECT_EQ(comb.CalcMatchedIdArray(ids), 12);
    const auto after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first);
      EXPECT_TRUE(after[i].second.sameAs(before[i].second, 0));
    }
    EXPECT_EQ(blockNames(), blocksBefore) << "no record that nothing refers to is left";
    EXPECT_TRUE(AcUiUtils::GetCADPtVar(L"VIEWCTR").isEqualTo(centreBefore)) << "the view comes back";
    EXPECT_DOUBLE_EQ(AcUiUtils::GetCADDblVar(L"VIEWSIZE"), sizeBefore);
  }
  // The search showed its progress over the pool and gave the status bar back.
  const CadProgressMeter& meter = CadHost::instance().progressMeter();
  EXPECT_FALSE(meter.active());
  // Searched from the end for the last Start step, the one this test's final run made.
  auto start = std::find_if(meter.record().rbegin(), meter.record().rend(),
                            [](const CadProgressMeter::Step& s) { return s.kind == CadProgressMeter::Step::Start; });
  ASSERT_NE(start, meter.record().rend());
  EXPECT_EQ(start->label, L"分析图块...");
  // The meter's maximum is the number of entities to search, 12 here.
  EXPECT_EQ(start->max, dest.length());
}

TEST_F(CombineTest, ARunThatMatchesNothingLeavesNoNewBlock) {
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0));
  // Twice the size, so nothing matches.
  std::vector<AcDbObjectId> bigger = drawSymbol(AcGePoint3d(3000, 0, 0), scaled(2));
  const std::vector<std::wstring> blocksBefore = blockNames();
  AcDbObjectIdArray ids;
  EXPECT_EQ(combiner(sample, arrayOf(bigger), CCombineInfo(), L"符号").TransformToBlock(ids), 0);
  EXPECT_EQ(blockNames(), blocksBefore);
}

TEST_F(CombineTest, ANameInUseNeverRedefinesABlock) {
  // The user's block "符号" and an earlier run's "符号_temp", both referenced.
  std::vector<AcDbObjectId> first = drawSymbol(AcGePoint3d(0, 0, 0));
  std::vector<AcDbObjectId> firstCopy = drawSymbol(AcGePoint3d(3000, 0, 0));
  AcDbObjectIdArray refs1, refs2, refs3;
  // The first run takes the free name.
  ASSERT_EQ(combiner(first, arrayOf(firstCopy), CCombineInfo(), L"符号").TransformToBlock(refs1), 1);
  std::vector<AcDbObjectId> second = drawSymbol(AcGePoint3d(0, 5000, 0), turn(30));
  std::vector<AcDbObjectId> secondCopy = drawSymbol(AcGePoint3d(3000, 5000, 0), turn(30));
  // With the name now in use, the second run's record gets it with "_temp" appended.
  ASSERT_EQ(combiner(second, arrayOf(secondCopy), CCombineInfo(), L"符号").TransformToBlock(refs2), 1);
  std::vector<AcDbObjectId> third = drawSymbol(AcGePoint3d(0, 10000, 0), turn(60));
  std::vector<AcDbObjectId> thirdCopy = drawSymbol(AcGePoint3d(3000, 10000, 0), turn(60));
  // With both names taken, the third run's record gets yet another name; the test checks only that
  // it is neither.
  ASSERT_EQ(combiner(third, arrayOf(thirdCopy), CCombineInfo(), L"符号").TransformToBlock(refs3), 1);

  // Reads the name of the record a reference points to.
  auto nameOf = [](AcDbObjectId refId) {
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
    CString name;
    AcDbUtils::GetBlkTblRcdName(ref->blockTableRecord(), name);
    return std::wstring(name);
  };
  EXPECT_EQ(nameOf(refs1[0]), L"符号");
  EXPECT_EQ(nameOf(refs2[0]), L"符号_temp");
  EXPECT_NE(nameOf(refs3[0]), L"符号_temp");
  EXPECT_NE(nameOf(refs3[0]), L"符号");
  // Every reference still shows what it replaced.
  EXPECT_TRUE(sameShapes(exploded(refs1[0]), shapesOf(firstCopy)));
  EXPECT_TRUE(sameShapes(exploded(refs2[0]), shapesOf(secondCopy)));
  EXPECT_TRUE(sameShapes(exploded(refs3[0]), shapesOf(thirdCopy)));
}

TEST_F(CombineTest, SamplesWhoseEntitiesAllSitAtTheCentreMatchWithoutATurn) {
  // Concentric circles: every offset drops out, so there is no direction to compare.
  auto rings = [this](const AcGePoint3d& c) {
    std::vector<AcDbEntity*> made = {new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 50),
                                     new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 80)};
    return place(made, c, AcGeMatrix3d(), 1, L"0");
  };
  std::vector<AcDbObjectId> sample = rings(AcGePoint3d(0, 0, 0));
  std::vector<AcDbObjectId> copy = rings(AcGePoint3d(1000, 400, 0));
  std::vector<Shape> drawn = shapesOf(copy);
  AcDbObjectIdArray refs;
  // With no offset left to give a direction, the copy still pairs and its reference shows it.
  ASSERT_EQ(combiner(sample, arrayOf(copy)).TransformToBlock(refs), 1);
  EXPECT_TRUE(sameShapes(exploded(refs[0]), drawn));
}

TEST_F(CombineTest, EscBeforeTheSearchReplacesNothing) {
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0));
  std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, 0, 0));
  AcDbObjectIdArray dest = arrayOf(copy);
  // A second copy in dest, so the run still has something left to search.
  appendTo(dest, drawSymbol(AcGePoint3d(6000, 0, 0)));
  // Queued input for the host's prompts starts with the escape character, so the run stops before
  // any group is replaced.
  answers(L"\x1b\n");
  AcDbObjectIdArray refs;
  TCHAR message[CCombineExplodedBlock::kMessageSize] = {};
  EXPECT_EQ(combiner(sample, dest).TransformToBlock(refs, message), 0);
  // The message still comes, with a count of 0.
  EXPECT_STREQ(message, L"成功匹配到 0 个图块！");
  for (const AcDbObjectId& id : copy) EXPECT_FALSE(id.isErased());
}

TEST_F(CombineTest, TheFilterNamesEachKindOnceWithLayerAndColourWhenTheyCount) {
  addLayer(L"墙");
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0), AcGeMatrix3d(), 3, L"墙");
  // Prints each resbuf as code=value, with RTDXF0 printed as 0, the entity-type code. Code 62
  // holds an integer colour; every other code holds a string.
  auto render = [](const resbuf* rb) {
    std::wstring s;
    for (; rb; rb = rb->rbnext) {
      s += std::to_wstring(rb->restype == RTDXF0 ? 0 : rb->restype) + L"=";
      if (rb->restype == 62)
        s += std::to_wstring(rb->resval.rint);
      else
        s += rb->resval.rstring;
      s += L" ";
    }
    return s;
  };
  struct Case {
    int color, layer;
    const wchar_t* chain;
  };
  // The sample's three lines and circle yield one LINE clause and one CIRCLE clause, each an AND
  // inside a single OR. Colour 0 drops the 62 entry, and layer 2 drops the 8 entry.
  const Case cases[] = {
      {1, 1, L"-4=<OR -4=<AND 0=LINE 8=墙 62=3 -4=AND> -4=<AND 0=CIRCLE 8=墙 62=3 -4=AND> -4=OR> "},
      {0, 1, L"-4=<OR -4=<AND 0=LINE 8=墙 -4=AND> -4=<AND 0=CIRCLE 8=墙 -4=AND> -4=OR> "},
      {1, 2, L"-4=<OR -4=<AND 0=LINE 62=3 -4=AND> -4=<AND 0=CIRCLE 62=3 -4=AND> -4=OR> "},
  };
  for (const Case& c : cases) {
    CCombineExplodedBlock comb;
    comb.SetCombineInfo(CCombineInfo(1, c.color, c.layer, 0, 0));
    resbuf* filter = nullptr;
    EXPECT_TRUE(comb.GetRbFilter(arrayOf(sample), filter));
    EXPECT_EQ(render(filter), c.chain);
    // The chain is the caller's to release.
    acutRelRb(filter);
  }
}

// ---- block-reference mode

namespace {
class LikeRefTest : public CombineTest {
 protected:
  void SetUp() override {
    CombineTest::SetUp();
    // Stops before making blocks if the base fixture failed.
    if (HasFatalFailure()) return;
    lamp = makeBlock(L"灯", AcGePoint3d(5, 5, 0));
    other = makeBlock(L"插座", AcGePoint3d(0, 0, 0));
  }
  // An asymmetric block about its origin.
  AcDbObjectId makeBlock(const wchar_t* name, const AcGePoint3d& origin) {
    AcDbObjectId id;
    AcDbBlockTablePointer bt(db, AcDb::kForWrite);
    auto* blk = new AcDbBlockTableRecord();
    blk->setName(name);
    blk->setOrigin(origin);
    EXPECT_EQ(bt->add(id, blk), Acad::eOk);
    for (AcDbEntity* e : std::vector<AcDbEntity*>{new AcDbLine(AcGePoint3d(5, 5, 0), AcGePoint3d(85, 5, 0)),
                                                  new AcDbLine(AcGePoint3d(5, 5, 0), AcGePoint3d(5, 45, 0)),
                                                  new AcDbCircle(AcGePoint3d(65, 25, 0), AcGeVector3d::kZAxis, 12)}) {
      e->setDatabaseDefaults(db);
      e->setColorIndex(0);
      blk->appendAcDbEntity(e);
      // Each entity is closed once appended and the record after them. The block table closes when
      // bt goes out of scope.
      e->close();
    }
    blk->close();
    return id;
  }
  AcDbObjectId insert(AcDbObjectId block, const AcGePoint3d& at, double rotation, AcGeVector3d scale = {1, 1, 1},
                      int color = 1, const wchar_t* layer = L"0") {
    auto* ref = new AcDbBlockReference(at, block);
    ref->setDatabaseDefaults(db);
    ref->setRotation(rotation);
    ref->setScaleFactors(scale);
    ref->setColorIndex((Adesk::UInt16)color);
    ref->setLayer(layer);
    return add(ref);
  }
  CCombineExplodedBlock likeOf(AcDbObjectId origin, const AcDbObjectIdArray& dest, const CCombineInfo& info) {
    CCombineExplodedBlock c;
    c.SetCombineInfo(info);
    AcDbObjectIdArray o;
    o.append(origin);
    c.SetOriginArray(o);
    c.SetDestArray(dest);
    // Where the base point of the block made by a run lands.
    c.SetInsertPt(AcGePoint3d(120, 60, 0));
    c.SetBlkTblRcdName(L"*U");
    return c;
  }
  AcDbObjectId lamp, other;
};
}  // namespace

TEST_F(LikeRefTest, LikeReferencesAgreeInBlockLayerColourRotationAndMirroring) {
  addLayer(L"墙");
  // The origin and most of the references are turned 0.3.
  AcDbObjectId origin = insert(lamp, AcGePoint3d(0, 0, 0), 0.3);
  // In the order searched: a reference on top of one found before counts no more.
  const std::vector<std::pair<std::string, AcDbObjectId>> r = {
      {"same", insert(lamp, AcGePoint3d(1000, 0, 0), 0.3)},
      {"layer", insert(lamp, AcGePoint3d(2000, 0, 0), 0.3, {1, 1, 1}, 1, L"墙")},
      {"colour", insert(lamp, AcGePoint3d(3000, 0, 0), 0.3, {1, 1, 1}, 3)},
      {"turned 0.05", insert(lamp, AcGePoint3d(4000, 0, 0), 0.35)},
      {"turned 0.2", insert(lamp, AcGePoint3d(5000, 0, 0), 0.5)},
      {"mirrored", insert(lamp, AcGePoint3d(6000, 0, 0), 0.3, {-1, 1, 1})},
      {"other block", insert(other, AcGePoint3d(7000, 0, 0), 0.3)},
      {"on top of same", insert(lamp, AcGePoint3d(1001, 0, 0), 0.3)},
  };
  // Not a reference, so never among the like ones.
  AcDbObjectId line = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
  AcDbObjectIdArray dest;
  dest.append(origin);
  for (const auto& [name, id] : r) dest.append(id);
  dest.append(line);

  struct Case {
    const char* name;
    CCombineInfo info;
    std::vector<std::string> like;  // besides the origin
    bool origin;
  };
  // By default layer and colour count; rotation and mirroring do not. With rotation counting,
  // precision 1 takes the 0.05 turn but not the 0.2, precision 3 takes both, and precision 0 takes
  // nothing, not even the origin. The reference 1 unit from "same" is never taken.
  const Case cases[] = {
      {"defaults", CCombineInfo(), {"same", "turned 0.05", "turned 0.2", "mirrored"}, true},
      {"layer and colour off",
       CCombineInfo(1, 0, 0, 0, 0),
       {"same", "layer", "colour", "turned 0.05", "turned 0.2", "mirrored"},
       true},
      {"rotation counts", CCombineInfo(1, 1, 1, 0, 1), {"same", "turned 0.05", "mirrored"}, true},
      {"rotation and mirroring count", CCombineInfo(1, 1, 1, 1, 1), {"same", "turned 0.05"}, true},
      {"rotation counts at precision 3",
       CCombineInfo(3, 1, 1, 0, 1),
       {"same", "turned 0.05", "turned 0.2", "mirrored"},
       true},
      {"rotation counts at precision 0", CCombineInfo(0, 1, 1, 0, 1), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCombineExplodedBlock comb = likeOf(origin, dest, c.info);
    // A single reference as the origin selects block-reference mode.
    EXPECT_TRUE(comb.OriginIdArrayIsBlkRef());
    AcDbObjectIdArray ids;
    int n = comb.CalcMatchedIdArray(ids);
    // The returned count equals the array's length.
    EXPECT_EQ(n, ids.length());
    EXPECT_EQ(ids.contains(origin), c.origin);
    for (const auto& [name, id] : r) {
      bool want = std::find(c.like.begin(), c.like.end(), name) != c.like.end();
      EXPECT_EQ(ids.contains(id), want) << name;
    }
    EXPECT_EQ(n, (int)c.like.size() + (c.origin ? 1 : 0));
  }
}

TEST_F(LikeRefTest, AReferenceNamedTwiceCountsOnce) {
  AcDbObjectId origin = insert(lamp, AcGePoint3d(0, 0, 0), 0.3);
  AcDbObjectId same = insert(lamp, AcGePoint3d(1000, 0, 0), 0.3);
  const double inf = std::numeric_limits<double>::infinity();
  // Positions beyond any finite number; each must still be taken once and kept apart from the
  // others.
  AcDbObjectId far = insert(lamp, AcGePoint3d(inf, 0, 0), 0.3);
  AcDbObjectId farther = insert(lamp, AcGePoint3d(2000, -inf, 0), 0.3);
  struct Case {
    const char* name;
    std::vector<AcDbObjectId> dest;
    std::vector<AcDbObjectId> like;
  };
  const Case cases[] = {
      {"at a place", {origin, same, same, origin}, {origin, same}},
      {"apart", {same, origin, same}, {same, origin}},
      {"beyond numbers", {origin, far, farther, far, farther}, {origin, far, farther}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbObjectIdArray dest;
    for (const AcDbObjectId& id : c.dest) dest.append(id);
    // Layer and colour off; the references here share them anyway.
    CCombineExplodedBlock comb = likeOf(origin, dest, CCombineInfo(1, 0, 0, 0, 0));
    AcDbObjectIdArray ids;
    EXPECT_EQ(comb.CalcMatchedIdArray(ids), static_cast<int>(c.like.size()));
    ASSERT_EQ(ids.length(), static_cast<int>(c.like.size()));
    for (size_t i = 0; i < c.like.size(); ++i) EXPECT_EQ(ids[static_cast<int>(i)], c.like[i]) << i;
  }
}

TEST_F(LikeRefTest, RepointedReferencesKeepTheirOwnPlacement) {
  // The origin is turned 30 degrees and doubled.
  AcDbObjectId origin = insert(lamp, AcGePoint3d(100, 50, 0), 30 * kPi / 180, {2, 2, 2});
  struct Case {
    const char* name;
    double rotation;
    AcGeVector3d scale;
    bool repointed;
  };
  const Case cases[] = {
      {"unturned, unscaled", 0, {1, 1, 1}, true},
      {"turned a quarter, half the size", kPi / 2, {0.5, 0.5, 0.5}, true},
      {"mirrored and turned", kPi / 4, {-2, 2, 2}, true},
      {"turned past a half turn", 4, {3, 3, 3}, true},
      // Stretched along its own X, it cannot show the origin's turned geometry without shear.
      {"stretched in X only", 0, {2, 1, 1}, false},
  };
  AcDbObjectIdArray dest;
  dest.append(origin);
  std::vector<AcDbObjectId> refs;
  double x = 0;
  // Each reference sits 1000 further along x.
  for (const Case& c : cases) refs.push_back(insert(lamp, AcGePoint3d(x += 1000, 0, 0), c.rotation, c.scale));
  for (const AcDbObjectId& id : refs) dest.append(id);
  std::vector<std::vector<Shape>> before;
  // Shapes taken before the run, to compare with the references after it.
  before.push_back(exploded(origin));
  for (const AcDbObjectId& id : refs) before.push_back(exploded(id));

  CCombineExplodedBlock comb = likeOf(origin, dest, CCombineInfo(1, 1, 1, 0, 0));
  AcDbObjectIdArray ids;
  // Every case is counted, the stretched one too, though it keeps pointing at lamp.
  ASSERT_EQ(comb.TransformToBlock(ids), 1 + (int)refs.size());

  auto blockOf = [](AcDbObjectId id) {
    AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
    return ref->blockTableRecord();
  };
  AcDbObjectId made = blockOf(origin);
  EXPECT_NE(made, lamp);
  {
    AcDbObjectPointer<AcDbBlockReference> o(origin, AcDb::kForRead);
    // The origin now sits at (120, 60), unturned and unscaled, yet it explodes to the same shapes
    // as before. So the new record holds the origin's geometry as it was placed.
    EXPECT_TRUE(o->position().isEqualTo(AcGePoint3d(120, 60, 0))) << "the origin sits at the new base point";
    EXPECT_NEAR(o->rotation(), 0, 1e-9);
    EXPECT_TRUE(o->scaleFactors().isEqualTo(AcGeVector3d(1, 1, 1), AcGeTol()));
  }
  EXPECT_TRUE(sameShapes(exploded(origin), before[0]));
  for (size_t i = 0; i < refs.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Repointed references share the new record, the stretched one keeps lamp, and every one still
    // shows what it showed before.
    EXPECT_EQ(blockOf(refs[i]), cases[i].repointed ? made : lamp);
    EXPECT_TRUE(sameShapes(exploded(refs[i]), before[i + 1]));
  }
}

TEST_F(LikeRefTest, NoLikeReferenceChangesNothing) {
  AcDbObjectId origin = insert(lamp, AcGePoint3d(0, 0, 0), 0);
  AcDbObjectId otherRef = insert(other, AcGePoint3d(1000, 0, 0), 0);
  AcDbObjectIdArray dest;
  dest.append(otherRef);
  const std::vector<std::wstring> blocksBefore = blockNames();
  AcDbObjectIdArray ids;
  // otherRef is of the other block, so nothing is like the origin.
  EXPECT_EQ(likeOf(origin, dest, CCombineInfo()).TransformToBlock(ids), 0);
  EXPECT_EQ(blockNames(), blocksBefore);
  AcDbObjectPointer<AcDbBlockReference> o(origin, AcDb::kForRead);
  EXPECT_EQ(o->blockTableRecord(), lamp);
}

TEST_F(CombineTest, ALayerNameWithWildCardsSelectsOnlyThatLayer) {
  addLayer(L"墙#1");
  addLayer(L"墙11");
  // In AutoCAD filters, # stands for any digit, so the sample's layer name used unescaped would
  // also select the second layer.
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0), AcGeMatrix3d(), 1, L"墙#1");
  std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, 0, 0), turn(45), 1, L"墙#1");
  std::vector<AcDbObjectId> near = drawSymbol(AcGePoint3d(6000, 0, 0), turn(45), 1, L"墙11");
  AcDbObjectIdArray dest = arrayOf(copy);
  appendTo(dest, near);
  AcDbObjectIdArray ids;
  // Only the copy's four entities; the look-alike on the second layer is not found.
  EXPECT_EQ(combiner(sample, dest).CalcMatchedIdArray(ids), 4);
  for (const AcDbObjectId& id : copy) EXPECT_TRUE(ids.contains(id));

  resbuf* filter = nullptr;
  CCombineExplodedBlock comb;
  // A fresh combiner with default settings still puts the layer into the filter.
  comb.GetRbFilter(arrayOf(sample), filter);
  int layers = 0;
  for (resbuf* rb = filter; rb; rb = rb->rbnext)
    if (rb->restype == 8) {
      ++layers;
      // The backquote escapes #, so the filter names the layer literally.
      EXPECT_STREQ(rb->resval.rstring, L"墙`#1");
    }
  // One layer entry per kind: LINE and CIRCLE.
  EXPECT_EQ(layers, 2);
  acutRelRb(filter);
}

TEST_F(CombineTest, AGroupWhoseReferenceCannotBeAddedIsKept) {
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0));
  std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, 0, 0), turn(45));
  AcDbObjectIdArray refs;
  {
    // Model space held open for write elsewhere: no reference can be added to it.
    AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForWrite);
    ASSERT_EQ(ms.openStatus(), Acad::eOk);
    TCHAR message[CCombineExplodedBlock::kMessageSize] = {};
    // The group is found, so the message counts 1, but no reference is added and nothing is
    // replaced.
    EXPECT_EQ(combiner(sample, arrayOf(copy)).TransformToBlock(refs, message), 0);
    EXPECT_STREQ(message, L"成功匹配到 1 个图块！");
  }
  EXPECT_TRUE(refs.isEmpty());
  for (const AcDbObjectId& id : copy) EXPECT_FALSE(id.isErased()) << "nothing stands in for it";
}

TEST_F(CombineTest, ASampleOfOneLineIsTurnedByItsDirection) {
  auto line = [this](const AcGePoint3d& at, const AcGeMatrix3d& xf) {
    // The line runs from (−60, −20) to (90, 40), so the origin is not its midpoint.
    return place({new AcDbLine(AcGePoint3d(-60, -20, 0), AcGePoint3d(90, 40, 0))}, at, xf, 1, L"0");
  };
  std::vector<AcDbObjectId> sample = line(AcGePoint3d(0, 0, 0), AcGeMatrix3d());
  // At 180 degrees the line's ends swap places, which sameAs allows for lines.
  for (double degrees : {0.0, 35.0, 180.0, 260.0}) {
    SCOPED_TRACE(degrees);
    // Rows 1000 × degrees apart keep each copy clear of the others.
    std::vector<AcDbObjectId> copy = line(AcGePoint3d(2000, 1000 * degrees, 0), turn(degrees));
    std::vector<Shape> drawn = shapesOf(copy);
    AcDbObjectIdArray refs;
    ASSERT_EQ(combiner(sample, arrayOf(copy)).TransformToBlock(refs), 1);
    EXPECT_TRUE(sameShapes(exploded(refs[0]), drawn));
  }
}
