// Extended data that follows its entity: world-space points, displacements, directions,
// distances and scale factors carried by moves, turns, scales and mirrors, through transformBy,
// MOVE and COPY, exploded blocks and a drawing saved and read back (by the host and by ezdxf).
#include "CadHostFixture.h"
#include "TestCommands.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"

#include <cmath>
#include <string>

using namespace cadtest;

namespace {

// The starting values of every transform case; kPlain goes into a 1010 group, which is expected
// never to move.
constexpr double kPoint[] = {1, 2, 0}, kShift[] = {3, 4, 0}, kDirection[] = {0.6, 0.8, 0}, kPlain[] = {7, 8, 9};

// What the carried groups hold.
struct Carried {
  AcGePoint3d point;       // 1011
  AcGeVector3d shift;      // 1012
  AcGeVector3d direction;  // 1013
  double distance = 0;     // 1041
  double factor = 0;       // 1042
  AcGePoint3d plain;       // 1010: not carried
  double real = 0;         // 1040: not carried
  AcGePoint3d otherPoint;  // 1011 of a second application
};

// KTN_XD holds one group of each kind, and KTN_XD2 holds a further 1011 point, so the groups of a
// second application are checked too.
resbuf* SampleXData() {
  return acutBuildList(1001, L"KTN_XD", 1000, L"标记", 1010, kPlain, 1011, kPoint, 1012, kShift, 1013, kDirection, 1040,
                       2.5, 1041, 10.0, 1042, 0.5, 1001, L"KTN_XD2", 1011, kPoint, 0);
}

// A 1001 name decides whether later 1011 points go to otherPoint. Groups that are absent keep the
// zero defaults, and the list returned by xData is released here.
Carried Read(const AcDbObject* o) {
  Carried c;
  resbuf* all = o->xData();
  bool second = false;
  for (resbuf* r = all; r; r = r->rbnext) {
    const double* p = r->resval.rpoint;
    switch (r->restype) {
      case 1001:
        second = std::wstring(r->resval.rstring) == L"KTN_XD2";
        break;
      case 1010:
        c.plain = AcGePoint3d(p[0], p[1], p[2]);
        break;
      case 1011:
        (second ? c.otherPoint : c.point) = AcGePoint3d(p[0], p[1], p[2]);
        break;
      case 1012:
        c.shift = AcGeVector3d(p[0], p[1], p[2]);
        break;
      case 1013:
        c.direction = AcGeVector3d(p[0], p[1], p[2]);
        break;
      case 1040:
        c.real = r->resval.rreal;
        break;
      case 1041:
        c.distance = r->resval.rreal;
        break;
      case 1042:
        c.factor = r->resval.rreal;
        break;
    }
  }
  acutRelRb(all);
  return c;
}

// The values expected once m is applied to the sample: the 1011 point, the 1012 and 1013 vectors,
// and the 1041 and 1042 reals.
struct TransformCase {
  const char* name;
  AcGeMatrix3d m;
  AcGePoint3d point;
  AcGeVector3d shift, direction;
  double distance, factor;
};

// Worked: a quarter turn about (5, 5) takes (1, 2), which lies at (-4, -3) from the centre, to (3,
// -4) from it, that is (8, 1). Directions stay unit length, and both reals grow with the scale: 10
// to 30 and 0.5 to 1.5 at factor 3. A move or a mirror leaves both reals as they were.
std::vector<TransformCase> Cases() {
  return {
      {"move by 10,20",
       AcGeMatrix3d::translation(AcGeVector3d(10, 20, 0)),
       {11, 22, 0},
       {3, 4, 0},
       {0.6, 0.8, 0},
       10,
       0.5},
      {"turn a quarter about 5,5",
       AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis, AcGePoint3d(5, 5, 0)),
       {8, 1, 0},
       {-4, 3, 0},
       {-0.8, 0.6, 0},
       10,
       0.5},
      {"scale 2 about 1,1",
       AcGeMatrix3d::scaling(2, AcGePoint3d(1, 1, 0)),
       {1, 3, 0},
       {6, 8, 0},
       {0.6, 0.8, 0},
       20,
       1.0},
      {"mirror in x = 3",
       AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3, 0, 0), AcGeVector3d::kXAxis)),
       {5, 2, 0},
       {-3, 4, 0},
       {-0.6, 0.8, 0},
       10,
       0.5},
      {"scale 3 and turn a quarter",
       AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(3),
       {-6, 3, 0},
       {-12, 9, 0},
       {-0.8, 0.6, 0},
       30,
       1.5},
  };
}

void ExpectCarried(const Carried& c, const TransformCase& k) {
  EXPECT_TRUE(c.point.isEqualTo(k.point)) << c.point.x << "," << c.point.y << "," << c.point.z;
  // Both applications start at kPoint, so the second one's 1011 must reach the same place.
  EXPECT_TRUE(c.otherPoint.isEqualTo(k.point)) << "every application's points move";
  EXPECT_TRUE(c.shift.isEqualTo(k.shift)) << c.shift.x << "," << c.shift.y << "," << c.shift.z;
  EXPECT_TRUE(c.direction.isEqualTo(k.direction)) << c.direction.x << "," << c.direction.y << "," << c.direction.z;
  EXPECT_NEAR(c.distance, k.distance, 1e-9);
  EXPECT_NEAR(c.factor, k.factor, 1e-9);
  EXPECT_TRUE(c.plain.isEqualTo(AcGePoint3d(7, 8, 9))) << "a plain point stays";
  EXPECT_EQ(c.real, 2.5) << "a plain real stays";
}

class XDataTransformTest : public CadHostTest {
 protected:
  // Both application names are registered before any entity receives xdata under them.
  void SetUp() override {
    CadHostTest::SetUp();
    acdbRegApp(L"KTN_XD");
    acdbRegApp(L"KTN_XD2");
  }
  AcDbObjectId addCarrier(AcDbEntity* e) {
    resbuf* xd = SampleXData();
    e->setXData(xd);
    acutRelRb(xd);
    return add(*db, e);
  }
};

TEST_F(XDataTransformTest, EachKindOfGroupFollowsTheTransformOfItsEntity) {
  for (const TransformCase& k : Cases()) {
    SCOPED_TRACE(k.name);
    // a line and a circle: the groups follow whatever kind carries them
    for (AcDbEntity* e : {static_cast<AcDbEntity*>(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))),
                          static_cast<AcDbEntity*>(new AcDbCircle(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, 1))}) {
      AcDbObjectId id = addCarrier(e);
      AcDbEntityPointer ent(id, AcDb::kForWrite);
      ASSERT_EQ(ent->transformBy(k.m), Acad::eOk);
      ExpectCarried(Read(ent.object()), k);
      // and a transformed copy carries its own
      AcDbEntity* copy = nullptr;
      // Applying the inverse to the transformed entity must give the starting values back: point
      // (1, 2), direction (0.6, 0.8), distance 10.
      ASSERT_EQ(ent->getTransformedCopy(k.m.inverse(), copy), Acad::eOk);
      // The copy is not in the database, so the test owns it and deletes it.
      std::unique_ptr<AcDbEntity> owned(copy);
      Carried back = Read(copy);
      EXPECT_TRUE(back.point.isEqualTo(AcGePoint3d(1, 2, 0)));
      EXPECT_TRUE(back.direction.isEqualTo(AcGeVector3d(0.6, 0.8, 0)));
      EXPECT_NEAR(back.distance, 10, 1e-9);
    }
  }
}

TEST_F(XDataTransformTest, AnEntityThatCannotMoveKeepsItsGroupsAndANullDirectionStaysNull) {
  // a circle refuses to be scaled unevenly: its groups stay as they were
  AcDbObjectId id = addCarrier(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1));
  // A default matrix is the identity; setting entry [0][0] to 2 stretches x alone, and the circle
  // must refuse that.
  AcGeMatrix3d uneven;
  uneven.entry[0][0] = 2;
  {
    AcDbEntityPointer ent(id, AcDb::kForWrite);
    EXPECT_NE(ent->transformBy(uneven), Acad::eOk);
    Carried c = Read(ent.object());
    EXPECT_TRUE(c.point.isEqualTo(AcGePoint3d(1, 2, 0)));
    EXPECT_NEAR(c.distance, 10, 1e-9);
  }
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  // A zero 1013 vector has no direction; scaled by 4, it must come out as the zero vector, not as
  // NaN.
  resbuf* xd = acutBuildList(1001, L"KTN_XD", 1013, (const double[]){0, 0, 0}, 0);
  line->setXData(xd);
  acutRelRb(xd);
  AcDbEntityPointer ent(add(*db, line), AcDb::kForWrite);
  ASSERT_EQ(ent->transformBy(AcGeMatrix3d::scaling(4)), Acad::eOk);
  Carried c = Read(ent.object());
  EXPECT_TRUE(c.direction.isEqualTo(AcGeVector3d(0, 0, 0)));
  EXPECT_FALSE(std::isnan(c.direction.x));
}

TEST_F(XDataTransformTest, MoveAndCopyCarryTheGroupsAndUndoPutsThemBack) {
  AcDbObjectId id = addCarrier(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  // The script picks the line by '#' followed by its handle; moving from 0,0 to 10,20 matches the
  // first transform case.
  std::wstring handle = L"#" + id.handle().text();
  script(L"MOVE " + handle + L" \n0,0\n10,20\n");
  TransformCase moved = Cases()[0];
  {
    AcDbEntityPointer ent(id, AcDb::kForRead);
    ExpectCarried(Read(ent.object()), moved);
  }
  script(L"U\n");
  {
    AcDbEntityPointer ent(id, AcDb::kForRead);
    EXPECT_TRUE(Read(ent.object()).point.isEqualTo(AcGePoint3d(1, 2, 0)));
  }
  // The extra blank reply ends COPY after one copy; every entity except the original must be that
  // copy, with its groups moved.
  script(L"COPY " + handle + L" \n0,0\n10,20\n\n");
  int copies = 0;
  AcDbBlockTableRecordPointer ms(db->modelSpaceId(), AcDb::kForRead);
  for (AcDbObjectId other : ms->entityIds()) {
    if (other == id) continue;
    AcDbEntityPointer ent(other, AcDb::kForRead);
    ExpectCarried(Read(ent.object()), moved);
    ++copies;
  }
  EXPECT_EQ(copies, 1);
  AcDbEntityPointer original(id, AcDb::kForRead);
  EXPECT_TRUE(Read(original.object()).point.isEqualTo(AcGePoint3d(1, 2, 0)));
}

TEST_F(XDataTransformTest, ExplodedPiecesOfABlockCarryTheirGroupsWhereTheReferenceIs) {
  auto* inner = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  resbuf* xd = SampleXData();
  inner->setXData(xd);
  acutRelRb(xd);
  AcDbObjectId block = makeBlock(*db, L"带数据", {inner});
  ASSERT_TRUE(block.isValid());
  auto* ref = new AcDbBlockReference(AcGePoint3d(1, 1, 0), block);
  // The reference scales by 2 about the block origin and then moves to (1, 1): the 1011 point (1,
  // 2) lands at (3, 5), the shift doubles to (6, 8) and the distance to 20.
  ref->setScaleFactors(AcGeVector3d(2, 2, 2));
  AcDbObjectPointer<AcDbBlockReference> r(add(*db, ref), AcDb::kForRead);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(r->explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 1);
  // Exploded pieces are not added to the database, so the test owns this one.
  std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(pieces[0]));
  // the reference's transform: scaled by 2 about the block's origin, then moved to 1,1
  TransformCase placed{"", AcGeMatrix3d(), {3, 5, 0}, {6, 8, 0}, {0.6, 0.8, 0}, 20, 1.0};
  ExpectCarried(Read(piece.get()), placed);
}

TEST_F(XDataTransformTest, CarriedGroupsAreSavedAndReadBack) {
  for (const TransformCase& k : Cases()) {
    SCOPED_TRACE(k.name);
    AcDbObjectId id = addCarrier(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    {
      AcDbEntityPointer ent(id, AcDb::kForWrite);
      ASSERT_EQ(ent->transformBy(k.m), Acad::eOk);
    }
    // Handle text is hex digits, so narrowing it char by char gives the key ezdxf looks it up by.
    std::wstring wideHandle = id.handle().text();
    std::string handle(wideHandle.begin(), wideHandle.end());
    std::string file = tempDir("xdata-transform") + "/carried.dxf";
    ASSERT_EQ(db->saveAs(wide(file).c_str()), Acad::eOk);
    AcDbDatabase back(false);
    // The saved file is read into a second, empty database, where the entity is found again by the
    // same handle.
    ASSERT_EQ(back.readDwgFile(wide(file).c_str()), Acad::eOk);
    AcDbObjectId again;
    ASSERT_EQ(back.getAcDbObjectId(again, false, id.handle()), Acad::eOk);
    AcDbObjectPointer<AcDbObject> o(again, AcDb::kForRead);
    ASSERT_EQ(o.openStatus(), Acad::eOk);
    ExpectCarried(Read(o.object()), k);

    int status = 0;
    // Only KTN_XD's carried groups are printed, rounded to 6 places; adding 0.0 turns -0.0 into
    // 0.0, so the text can match the snprintf of the expected values.
    std::string out = ktntest::RunPython(
        "import ezdxf\n"
        "doc = ezdxf.readfile('" +
            file +
            "')\n"
            "e = doc.entitydb['" +
            handle +
            "']\n"
            "for t in e.get_xdata('KTN_XD'):\n"
            "    if t.code in (1011, 1012, 1013):\n"
            "        print(t.code, ' '.join('%.6f' % (round(v, 6) + 0.0) for v in t.value))\n"
            "    elif t.code in (1041, 1042):\n"
            "        print(t.code, '%.6f' % (round(t.value, 6) + 0.0))\n",
        &status);
    ASSERT_EQ(status, 0) << out;
    char expected[400];
    std::snprintf(expected, sizeof expected,
                  "1011 %.6f %.6f %.6f\n1012 %.6f %.6f %.6f\n1013 %.6f %.6f %.6f\n1041 %.6f\n1042 %.6f\n", k.point.x,
                  k.point.y, k.point.z, k.shift.x, k.shift.y, k.shift.z, k.direction.x, k.direction.y, k.direction.z,
                  k.distance, k.factor);
    EXPECT_EQ(out, expected);
    AcDbEntityPointer ent(id, AcDb::kForWrite);
    ent->erase();
  }
}

}  // namespace
