// Block re-combination through the stand-in host: exploded symbols found again (turned,
// mirrored, coloured, on other layers) and replaced by references, like references found and
// re-pointed, and what a run must never do to the drawing.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "AutoFreePointer.h"
#include "CCADDocLocker.h"
#include "CCombineExplodedBlock.h"
#include "AcGeUtils.h"
#include "DwgkitFixture.h"
#include "cad/AcDbSymbolTableIterator.h"

namespace {
const double kPi = 3.14159265358979323846;

// What a drawn entity looks like: its kind and its defining points (a line's ends in either
// order, a circle's centre with its radius as a point's x).
struct Shape {
  std::wstring kind;
  std::vector<AcGePoint3d> points;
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
    const Spoke spokes[] = {{200, 20}, {120, 75}, {160, 210}};
    std::vector<AcDbEntity*> made;
    for (const Spoke& s : spokes) {
      double a = s.degrees * kPi / 180;
      made.push_back(
          new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(s.length * std::cos(a), s.length * std::sin(a), 0)));
    }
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
      e->transformBy(AcGeMatrix3d::translation(c.asVector()) * xf);
      ids.push_back(add(e));
    }
    return ids;
  }
  static AcGeMatrix3d turn(double degrees) { return AcGeMatrix3d::rotation(degrees * kPi / 180, AcGeVector3d::kZAxis); }
  static AcGeMatrix3d mirrorX() {
    AcGeMatrix3d m;
    m.entry[0][0] = -1;
    return m;
  }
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
    for (const AcDbObjectId& id : ms->entityIds())
      if (!id.isErased()) out.push_back(id);
    return out;
  }
  // The names of the live block-table records.
  std::vector<std::wstring> blockNames() {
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
    delete it;
    return out;
  }
  // The pieces a reference shows, as shapes.
  static std::vector<Shape> exploded(AcDbObjectId refId) {
    std::vector<Shape> out;
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
    if (ref.openStatus() != Acad::eOk) return out;
    AcDbVoidPtrArray pieces;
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
  static AcDbBlockReference* openRef(AcDbObjectId id, AcDbObjectPointer<AcDbBlockReference>& ptr) {
    ptr.open(id, AcDb::kForRead);
    return ptr.openStatus() == Acad::eOk ? ptr.object() : nullptr;
  }

  // A combiner of the sample into the destination, with the settings given.
  CCombineExplodedBlock combiner(const std::vector<AcDbObjectId>& sample, const AcDbObjectIdArray& dest,
                                 const CCombineInfo& info = CCombineInfo(), const wchar_t* name = L"*U") {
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
    y += 5000;
    std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, y, 0));
    std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, y + 500, 0), c.xf);
    std::vector<Shape> drawn = shapesOf(copy);
    CCombineExplodedBlock comb = combiner(sample, arrayOf(copy));
    comb.SetInsertPt(AcGePoint3d(37, y - 12, 0));

    AcDbObjectIdArray matched;
    EXPECT_EQ(comb.CalcMatchedIdArray(matched), c.matches ? 4 : 0);
    AcDbObjectIdArray refs;
    TCHAR message[CCombineExplodedBlock::kMessageSize] = {};
    int n = comb.TransformToBlock(refs, message);
    ASSERT_EQ(n, c.matches ? 1 : 0);
    EXPECT_EQ(refs.length(), n);
    EXPECT_STREQ(message, c.matches ? L"成功匹配到 1 个图块！" : L"成功匹配到 0 个图块！");
    for (const AcDbObjectId& id : sample) EXPECT_FALSE(id.isErased()) << "the sample was not searched";
    if (!c.matches) {
      for (const AcDbObjectId& id : copy) EXPECT_FALSE(id.isErased());
      continue;
    }
    for (const AcDbObjectId& id : copy) EXPECT_TRUE(id.isErased());
    EXPECT_TRUE(sameShapes(exploded(refs[0]), drawn));
    AcDbObjectPointer<AcDbBlockReference> ref;
    ASSERT_NE(openRef(refs[0], ref), nullptr);
    EXPECT_EQ(ref->colorIndex(), 6);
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
    AcDbObjectIdArray dest = arrayOf(sample);
    std::vector<std::vector<AcDbObjectId>> copies;
    double x = 0;
    for (const AcGeMatrix3d& xf : c.copies) {
      x += 2000;
      copies.push_back(drawSymbol(AcGePoint3d(x, y, 0), xf));
      appendTo(dest, copies.back());
    }
    CCombineExplodedBlock comb = combiner(sample, dest);
    comb.SetInsertPt(AcGePoint3d(37, y - 12, 0));

    AcDbObjectIdArray matched;
    EXPECT_EQ(comb.CalcMatchedIdArray(matched), 4 * c.references);
    AcDbObjectIdArray refs;
    ASSERT_EQ(comb.TransformToBlock(refs), c.references);

    // Each reference shows the group it replaced, which is gone; what matched nothing stays.
    std::vector<std::vector<AcDbObjectId>> groups = copies;
    groups.insert(groups.begin(), sample);
    std::vector<std::vector<Shape>> drawn;
    for (const auto& g : groups) drawn.push_back(shapesOf(g));
    int replaced = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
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
  std::vector<AcDbObjectId> b = drawSymbol(AcGePoint3d(3000, 0, 0), turn(40));
  AcDbObjectIdArray dest = arrayOf(a);
  appendTo(dest, b);
  CCombineExplodedBlock comb = combiner(sample, dest);
  AcDbObjectIdArray matched, refs;
  EXPECT_EQ(comb.CalcMatchedIdArray(matched), 8);
  TCHAR message[CCombineExplodedBlock::kMessageSize] = {};
  EXPECT_EQ(comb.TransformToBlock(refs, message), 1);
  EXPECT_STREQ(message, L"成功匹配到 2 个图块！") << "counted before overlapping references are dropped";
  for (const AcDbObjectId& id : a) EXPECT_TRUE(id.isErased());
  for (const AcDbObjectId& id : b) EXPECT_TRUE(id.isErased());
  EXPECT_TRUE(sameShapes(exploded(refs[0]), shapesOf(a)));
}

TEST_F(CombineTest, OnlyTheEntitiesToSearchAreGroupedAndErased) {
  std::vector<AcDbObjectId> sample = drawSymbol(AcGePoint3d(0, 0, 0));
  // A copy the caller did not select, drawn first, under the selected one; and a lone line.
  std::vector<AcDbObjectId> unselected = drawSymbol(AcGePoint3d(3000, 0, 0), turn(25));
  std::vector<AcDbObjectId> copy = drawSymbol(AcGePoint3d(3000, 0, 0), turn(25));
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
