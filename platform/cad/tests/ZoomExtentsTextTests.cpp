// ZOOM Extents fits the drawing as the view draws it: a text as far as its glyphs reach.
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "../src/entities/CadDrawnExtents.h"
#include "CadHostFixture.h"
#include "ViewPicture.h"
#include "cad/AcDbEntities.h"
#include "cad/CadTextMetrics.h"
#include "cad/AcDbViewTableRecord.h"
#include "cad/AcGiWorldDraw.h"
#include "cad/CadView.h"
#include "cad/CadTransientGraphics.h"

using namespace cadtest;

namespace {
// Makes a text at the given point and height with a null style id; callers add it to a database.
AcDbText* text(AcGePoint3d at, const wchar_t* s, double height) { return new AcDbText(at, s, AcDbObjectId(), height); }
}  // namespace

TEST_F(CadHostTest, ZoomExtentsFitsTextsAsFarAsTheirGlyphsReach) {
  struct Case {
    const char* what;
    std::function<void(AcDbDatabase&)> draw;
  } cases[] = {
      {"wide Latin letters", [](AcDbDatabase& d) { add(d, text(AcGePoint3d(0, 0, 0), L"WWWWMMMM", 10)); }},
      {"Chinese characters reach above the height and below the base line",
       [](AcDbDatabase& d) { add(d, text(AcGePoint3d(0, 0, 0), L"中文字体测试", 10)); }},
      {"a centred text turned a quarter",
       [](AcDbDatabase& d) {
         AcDbText* t = text(AcGePoint3d(0, 0, 0), L"WWW中文", 10);
         t->setHorizontalMode(AcDb::kTextCenter);
         t->setAlignmentPoint(AcGePoint3d(50, 50, 0));
         t->setRotation(M_PI / 2);
         add(d, t);
       }},
      {"a text of several lines",
       [](AcDbDatabase& d) {
         auto* m = new AcDbMText();
         m->setLocation(AcGePoint3d(0, 0, 0));
         m->setTextHeight(10);
         m->setContents(L"第一行\nWWWWWWWW");
         add(d, m);
       }},
      {"a text beside a line",
       [](AcDbDatabase& d) {
         add(d, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(40, 0, 0)));
         add(d, text(AcGePoint3d(45, -5, 0), L"MMMM图", 10));
       }},
      {"a text in a block reference",
       [](AcDbDatabase& d) {
         AcDbObjectId blk = makeBlock(
             d, L"TAG",
             {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), text(AcGePoint3d(0, 2, 0), L"WWWW标记", 5)});
         add(d, new AcDbBlockReference(AcGePoint3d(100, 100, 0), blk));
       }},
      {"a text in a block inside a block of lines, mirrored",
       [](AcDbDatabase& d) {
         AcDbObjectId tag = makeBlock(d, L"TAG", {text(AcGePoint3d(0, 2, 0), L"WWWW标记", 5)});
         AcDbObjectId door = makeBlock(d, L"DOOR",
                                       {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)),
                                        new AcDbArc(AcGePoint3d(0, 0, 0), 10, 0, M_PI / 2),
                                        new AcDbBlockReference(AcGePoint3d(0, 0, 0), tag)});
         auto* r = new AcDbBlockReference(AcGePoint3d(100, 100, 0), door);
         // An x scale of -1 mirrors the door, and the tag inside it, to the left of (100, 100).
         r->setScaleFactors(AcGeVector3d(-1, 1, 1));
         add(d, r);
       }},
      {"a text as the attribute of a reference to a block of lines",
       [](AcDbDatabase& d) {
         AcDbObjectId door = makeBlock(d, L"DOOR", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0))});
         AcDbObjectId refId = add(d, new AcDbBlockReference(AcGePoint3d(100, 100, 0), door));
         AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForWrite);
         auto* att = new AcDbAttribute();
         att->setTag(L"编号");
         att->setTextString(L"WWWW编号");
         att->setHeight(5);
         att->setPosition(AcGePoint3d(100, 102, 0));
         AcDbObjectId attId;
         // The attribute is appended to the reference and closed; it is the only text in this
         // case.
         ref->appendAttribute(attId, att);
         att->close();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case draws into a new, empty drawing, so ZOOM E fits only that case's entities.
    CadHost::instance().resetSession();
    acDocManager->closeAll();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = acdbHostApplicationServices()->workingDatabase();
    c.draw(*db);
    script(L"ZOOM E\n");
    const CadView fitted = CadHost::instance().variables().view();

    // The drawing painted at half that scale, about the same centre: where its ink lies, and where
    // the fitted view's edges lie.
    CadView wide = fitted;
    // Doubling the height halves the scale about the same centre, so the fitted view fills the
    // middle half of the picture and any ink outside it would still show.
    ASSERT_EQ(Acad::eOk, wide.setCenter(fitted.center(), fitted.height() * 2));
    const int w = 960, h = 540;
    viewtest::Picture pic(db, wide, w, h);
    // The box starts inverted (left at w, right at -1), so the first pixel that is not background
    // sets all four sides; ASSERT_LT then confirms that something was painted.
    RECT ink{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pic.at(x, y) != CadPrimitivePainter::kDarkBackground) {
          ink.left = std::min<LONG>(ink.left, x);
          ink.top = std::min<LONG>(ink.top, y);
          ink.right = std::max<LONG>(ink.right, x + 1);
          ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    ASSERT_LT(ink.left, ink.right);
    // Pixels per drawing unit, from whichever of height or width gives fewer, as a view fits a
    // picture of another shape.
    const double s = std::min(h / wide.height(), w / wide.width());
    // The fitted view's edges in pixels: half its size on each side of the picture centre.
    const double halfW = fitted.width() / 2 * s, halfH = fitted.height() / 2 * s;
    const double left = w / 2.0 - halfW, right = w / 2.0 + halfW, top = h / 2.0 - halfH, bottom = h / 2.0 + halfH;
    // everything drawn is in the fitted view, anti-aliasing aside
    EXPECT_GE(ink.left, left - 2);
    EXPECT_LE(ink.right, right + 2);
    EXPECT_GE(ink.top, top - 2);
    EXPECT_LE(ink.bottom, bottom + 2);
    // and fills it across or up, but for the glyphs' side bearings
    const double slackX = 0.03 * (right - left), slackY = 0.03 * (bottom - top);
    const bool across = ink.left - left <= slackX && right - ink.right <= slackX;
    const bool up = ink.top - top <= slackY && bottom - ink.bottom <= slackY;
    EXPECT_TRUE(across || up) << "ink " << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom
                              << " in view " << left << "," << top << " - " << right << "," << bottom;
  }
}

// A drawing repeats its texts: the fit of many texts, the same strings among them at other heights,
// width factors and slants, is the union of each text's own glyph box.
TEST_F(CadHostTest, ZoomExtentsFitsRepeatedTextsEachAtItsOwnSize) {
  struct Placed {
    AcGePoint3d at;
    const wchar_t* s;
    double height, widthFactor, oblique;
  };
  struct Case {
    const char* what;
    std::vector<Placed> texts;
  } cases[] = {
      {"a small text, then the same larger",
       {{{0, 0, 0}, L"WWMM中文", 2.5, 1, 0}, {{30, 20, 0}, L"WWMM中文", 60, 1, 0}}},
      {"a narrow text, then the same wider", {{{0, 0, 0}, L"M1021", 10, 1, 0}, {{0, 30, 0}, L"M1021", 10, 4, 0}}},
      {"an upright text, then the same slanted", {{{0, 0, 0}, L"门窗", 10, 1, 0}, {{0, -30, 0}, L"门窗", 10, 1, 1.2}}},
      {"texts of the same length differing in their letters",
       {{{0, 0, 0}, L"iiiiiiii", 10, 1, 0}, {{0, 20, 0}, L"WWWWWWWW", 10, 1, 0}, {{0, 40, 0}, L"iiiiiiii", 10, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CadHost::instance().resetSession();
    acDocManager->closeAll();
    ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
    db = acdbHostApplicationServices()->workingDatabase();
    // The bounds start at opposite extremes so that the first text sets them; each placed box is
    // relative to the text's insertion point, which is added to it.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const Placed& p : c.texts) {
      AcDbText* t = text(p.at, p.s, p.height);
      t->setWidthFactor(p.widthFactor);
      t->setOblique(p.oblique);
      const CadTextMetrics::Box b = CadTextMetrics::placedBox(*t);
      lo[0] = std::min(lo[0], p.at.x + b.minX);
      hi[0] = std::max(hi[0], p.at.x + b.maxX);
      lo[1] = std::min(lo[1], p.at.y + b.minY);
      hi[1] = std::max(hi[1], p.at.y + b.maxY);
      add(*db, t);
    }
    script(L"ZOOM E\n");
    const CadView fitted = CadHost::instance().variables().view();
    // The height must cover both ways: h, or w scaled by the view's height-to-width ratio,
    // whichever is larger; the tolerance is 1e-6 of the larger extent.
    const double w = hi[0] - lo[0], h = hi[1] - lo[1], tol = 1e-6 * std::max(w, h);
    EXPECT_NEAR(fitted.center().x, (lo[0] + hi[0]) / 2, tol);
    EXPECT_NEAR(fitted.center().y, (lo[1] + hi[1]) / 2, tol);
    EXPECT_NEAR(fitted.height(), std::max(h, w * fitted.height() / fitted.width()), tol);
  }
}

// Looking along a slant, ZOOM Extents fits every corner of each entity's box, the corners of a box
// standing up from the plan as well as those of flat ones (a line, and one lying level higher up).
TEST_F(CadHostTest, ZoomExtentsAlongASlantFitsEveryCornerOfTheBoxes) {
  CadHost::instance().resetSession();
  acDocManager->closeAll();
  ASSERT_EQ(CadHost::instance().openDrawing(L""), Acad::eOk);
  db = acdbHostApplicationServices()->workingDatabase();
  // One line rises from (0, 0, 0) to (10, 0, 50); the other lies level at z 20.
  const AcGePoint3d ends[][2] = {{{0, 0, 0}, {10, 0, 50}}, {{-20, 5, 20}, {0, 30, 20}}};
  for (const auto& e : ends) add(*db, new AcDbLine(e[0], e[1]));
  AcDbViewTableRecord slant;
  slant.setCenterPoint(AcGePoint2d(0, 0));
  slant.setHeight(100);
  slant.setWidth(100);
  slant.setViewDirection(AcGeVector3d(1, -1, 1));
  // The slanted view is made current before ZOOM E, so the fit is taken along that direction.
  ASSERT_EQ(acedSetCurrentView(&slant, nullptr), Acad::eOk);
  script(L"ZOOM E\n");
  const CadView& v = CadHost::instance().variables().view();
  const AcGeMatrix3d toDisplay = v.worldToDisplay();
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (const auto& e : ends)
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of i choose min or max for x, y and z, so the 8 values of i visit every
      // corner of the line's box; i = 5 takes max x, min y and max z. For the level line, both z
      // choices give 20.
      const AcGePoint3d corner(std::min(e[0].x, e[1].x) * !(i & 1) + std::max(e[0].x, e[1].x) * !!(i & 1),
                               std::min(e[0].y, e[1].y) * !(i & 2) + std::max(e[0].y, e[1].y) * !!(i & 2),
                               std::min(e[0].z, e[1].z) * !(i & 4) + std::max(e[0].z, e[1].z) * !!(i & 4));
      // Each corner is projected to display coordinates, and the expected view is the box of those
      // projections.
      const AcGePoint3d d = toDisplay * corner;
      lo[0] = std::min(lo[0], d.x), hi[0] = std::max(hi[0], d.x);
      lo[1] = std::min(lo[1], d.y), hi[1] = std::max(hi[1], d.y);
    }
  EXPECT_NEAR(v.center().x, (lo[0] + hi[0]) / 2, 1e-9);
  EXPECT_NEAR(v.center().y, (lo[1] + hi[1]) / 2, 1e-9);
  EXPECT_NEAR(v.height(), std::max(hi[1] - lo[1], (hi[0] - lo[0]) * v.height() / v.width()), 1e-9);
}

// A plain text's glyph box is worked out without drawing it: it is, to the bit, the box of the
// glyphs its drawing records, for texts placed every way, the same strings repeated at other
// sizes among them (one measuring instance for all, as ZOOM Extents uses).
TEST_F(CadHostTest, PlainTextBoxesAreThoseOfTheirDrawnGlyphs) {
  // Rebuilds a text's box from what its drawing records: each non-empty text primitive is
  // measured, and the four corners of that box are placed from its center along its direction and
  // along up = normal x direction.
  auto drawnBox = [](AcDbEntity* e, AcDbExtents& box) {
    CadTransientGraphics drawn;
    AcGiWorldDraw draw(drawn);
    draw.geometry().draw(e);
    for (const auto& p : drawn.primitives()) {
      if (p.kind != CadTransientGraphics::Primitive::kText || p.text.empty()) continue;
      CadTextMetrics::Shape shape;
      shape.widthFactor = p.widthFactor;
      shape.oblique = p.oblique;
      const CadTextMetrics::Box b = CadTextMetrics::measure(p.text, p.height, shape);
      const AcGeVector3d up = p.normal.crossProduct(p.direction);
      for (int i = 0; i < 4; ++i)
        box.addPoint(p.center + p.direction * ((i & 1) ? b.maxX : b.minX) + up * ((i & 2) ? b.maxY : b.minY));
    }
  };
  struct Case {
    const char* what;
    std::function<void(AcDbText&)> set;
  } cases[] = {
      {"plain", [](AcDbText&) {}},
      {"the same, larger", [](AcDbText& t) { t.setHeight(40); }},
      {"turned", [](AcDbText& t) { t.setRotation(0.7); }},
      {"wider and slanted", [](AcDbText& t) {
         t.setWidthFactor(2.5);
         t.setOblique(-0.3);
       }},
      {"slanted by minus nothing", [](AcDbText& t) { t.setOblique(-0.0); }},
      {"backward", [](AcDbText& t) { t.setMirrorFlags(2); }},
      {"upside down and backward", [](AcDbText& t) { t.setMirrorFlags(6); }},
      {"centred", [](AcDbText& t) {
         t.setHorizontalMode(AcDb::kTextCenter);
         t.setAlignmentPoint(AcGePoint3d(5, 5, 0));
       }},
      {"right, top", [](AcDbText& t) {
         t.setHorizontalMode(AcDb::kTextRight);
         t.setVerticalMode(AcDb::kTextTop);
         t.setAlignmentPoint(AcGePoint3d(-5, 5, 2));
       }},
      {"middle", [](AcDbText& t) {
         t.setHorizontalMode(AcDb::kTextMid);
         t.setAlignmentPoint(AcGePoint3d(1, 2, 3));
       }},
      {"in a tilted plane", [](AcDbText& t) { t.setNormal(AcGeVector3d(0.3, -0.4, 1)); }},
      {"other characters", [](AcDbText& t) { t.setTextString(L"门编号 WW"); }},
      {"cut short at a nul", [](AcDbText& t) { t.setTextString(std::wstring(L"M10\0 long", 9).c_str()); }},
      {"no characters", [](AcDbText& t) { t.setTextString(L""); }},
      {"no height", [](AcDbText& t) { t.setHeight(0); }},
      {"invisible", [](AcDbText& t) { t.setVisibility(AcDb::kInvisible); }},
  };
  // One measuring instance serves every case in both rounds; the second round measures the same
  // kinds of text again, using the glyph boxes it has kept.
  CadDrawnExtents measuring;
  for (int round = 0; round < 2; ++round)  // measured again: the glyph boxes as kept
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      AcDbText* t = text(AcGePoint3d(10, 20, 0), L"M1021", 10);
      c.set(*t);
      add(*db, t);
      AcDbExtents drawn, measured, own;
      drawnBox(t, drawn);
      // When the drawing records no glyphs, the entity's own geometric extents stand in, if it has
      // any.
      if (!drawn.isValid() && t->getGeomExtents(own) == Acad::eOk) drawn = own;
      const bool has = measuring.measure(t, measured);
      // measure must report a box exactly when one was drawn or found.
      EXPECT_EQ(has, drawn.isValid());
      const AcGePoint3d lo[2] = {drawn.minPoint(), measured.minPoint()}, hi[2] = {drawn.maxPoint(), measured.maxPoint()};
      // memcmp demands bit-for-bit equality, so even the sign of a zero or the last bit of
      // rounding counts.
      EXPECT_EQ(0, std::memcmp(&lo[0], &lo[1], sizeof lo[0])) << lo[0].x << " " << lo[1].x;
      EXPECT_EQ(0, std::memcmp(&hi[0], &hi[1], sizeof hi[0])) << hi[0].x << " " << hi[1].x;
    }
}
