// acedTextBox and the text metrics behind it: real font metrics, scaled to the text height and
// width factor, with the refusals of the host.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CadHostFixture.h"
#include "cad/AcEd.h"
#include "cad/CadTextMetrics.h"

namespace {
struct RbFree {
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using Chain = std::unique_ptr<resbuf, RbFree>;

struct Measured {
  int status = RTERROR;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width() const { return x2 - x1; }
};

Measured box(const resbuf* chain) {
  Measured m;
  ads_point a = {-9, -9, -9}, b = {-9, -9, -9};
  m.status = acedTextBox(chain, a, b);
  m.x1 = a[0];
  m.y1 = a[1];
  m.x2 = b[0];
  m.y2 = b[1];
  if (m.status == RTNORM) {
    EXPECT_EQ(a[2], 0.0);
    EXPECT_EQ(b[2], 0.0);
  }
  return m;
}
Measured box(const wchar_t* text, double height, double widthFactor = 1.0) {
  Chain c(acutBuildList(1, text, 40, height, 41, widthFactor, 0));
  return box(c.get());
}

AcDbObjectId addStyle(AcDbDatabase& db, const wchar_t* name, double xScale, double size = 0) {
  AcDbObjectId id;
  AcDbTextStyleTablePointer t(&db, AcDb::kForWrite);
  auto* r = new AcDbTextStyleTableRecord();
  r->setName(name);
  r->setXScale(xScale);
  r->setTextSize(size);
  if (t->add(id, r) == Acad::eOk)
    r->close();
  else
    delete r;
  return id;
}
}  // namespace

class TextBoxTest : public CadHostTest {};

// A capital letter is as tall as the text height; widths grow with the height and the width factor.
TEST_F(TextBoxTest, WidthsFollowHeightAndWidthFactor) {
  Measured unit = box(L"ABC", 1.0);
  ASSERT_EQ(unit.status, RTNORM);
  EXPECT_GT(unit.width(), 1.5);
  EXPECT_LT(unit.width(), 3.5);
  EXPECT_NEAR(box(L"H", 1.0).y2, 1.0, 1e-6);
  EXPECT_NEAR(box(L"H", 7.5).y2, 7.5, 1e-5);
  struct Case {
    double height, widthFactor;
  } cases[] = {{2.0, 1.0}, {0.3, 1.0}, {1.0, 0.5}, {1.0, 2.0}, {2.5, 0.8}, {350.0, 0.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " width factor " << c.widthFactor);
    Measured m = box(L"ABC", c.height, c.widthFactor);
    ASSERT_EQ(m.status, RTNORM);
    EXPECT_NEAR(m.width(), unit.width() * c.height * c.widthFactor, 1e-6 * c.height);
    EXPECT_NEAR(m.x1, unit.x1 * c.height * c.widthFactor, 1e-6 * c.height);
    EXPECT_NEAR(m.y2, unit.y2 * c.height, 1e-6 * c.height);
  }
}

// Chinese characters fill their cell; Latin letters about half of it.
TEST_F(TextBoxTest, ChineseIsWiderThanLatin) {
  Measured zh = box(L"中文标注", 1.0), en = box(L"abcd", 1.0);
  ASSERT_EQ(zh.status, RTNORM);
  ASSERT_EQ(en.status, RTNORM);
  EXPECT_GT(zh.width(), 1.5 * en.width());
  EXPECT_GT(zh.width(), 4.0);  // each character at least a text height wide
  // A mixed text is as wide as its parts side by side.
  Measured mixed = box(L"中文标注abcd", 1.0);
  EXPECT_GT(mixed.width(), zh.width() + 0.8 * en.width());
}

// Blanks have no ink but take room: trailing blanks widen the box; a text of blanks is a flat box;
// an empty text is the empty box.
TEST_F(TextBoxTest, BlanksAndEmptyText) {
  Measured ab = box(L"AB", 1.0), trailing = box(L"AB  ", 1.0), blank = box(L" ", 1.0), blanks = box(L"  ", 1.0);
  ASSERT_EQ(trailing.status, RTNORM);
  EXPECT_NEAR(trailing.x2 - ab.x2, blanks.x2, 0.02);
  EXPECT_GT(blank.x2, 0.1);
  EXPECT_NEAR(blanks.x2, 2 * blank.x2, 1e-6);
  EXPECT_EQ(blanks.y1, 0.0);
  EXPECT_EQ(blanks.y2, 0.0);
  // A leading blank moves the ink to the right of the insertion point.
  EXPECT_NEAR(box(L" AB", 1.0).x1, ab.x1 + blank.x2, 0.02);
  Measured empty = box(L"", 2.0);
  EXPECT_EQ(empty.status, RTNORM);
  EXPECT_EQ(empty.x1, 0.0);
  EXPECT_EQ(empty.y1, 0.0);
  EXPECT_EQ(empty.x2, 0.0);
  EXPECT_EQ(empty.y2, 0.0);
}

// Descenders reach below the base line; capitals sit on it.
TEST_F(TextBoxTest, Descenders) {
  Measured caps = box(L"HEF", 2.0), low = box(L"gpq", 2.0);
  EXPECT_NEAR(caps.y1, 0.0, 1e-6);
  EXPECT_LT(low.y1, -0.2);
  EXPECT_NEAR(low.y1, -CadTextMetrics::descent(2.0), 0.05);
  EXPECT_GT(CadTextMetrics::descent(2.0), 0.2);
}

TEST_F(TextBoxTest, Refusals) {
  ads_point a, b;
  EXPECT_EQ(acedTextBox(nullptr, a, b), RTERROR);
  struct Case {
    const char* what;
    resbuf* chain;
  } cases[] = {
      {"no text", acutBuildList(40, 2.0, 7, L"Standard", 0)},
      {"unknown style", acutBuildList(1, L"AB", 7, L"NoSuchStyle", 0)},
      {"zero height", acutBuildList(1, L"AB", 40, 0.0, 0)},
      {"negative height", acutBuildList(1, L"AB", 40, -1.0, 0)},
      {"zero width factor", acutBuildList(1, L"AB", 41, 0.0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain chain(c.chain);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(box(chain.get()).status, RTERROR);
  }
}

// Without groups of their own, texts take the style's width factor and fixed height, then the
// current style, then the drawing's text size.
TEST_F(TextBoxTest, StyleGivesWhatTheListLeavesOut) {
  addStyle(*db, L"窄字", 0.5);
  addStyle(*db, L"Fixed", 1.0, 4.0);
  Measured plain = box(L"ABC", 2.5);
  Chain narrow(acutBuildList(1, L"ABC", 7, L"窄字", 40, 2.5, 0));
  EXPECT_NEAR(box(narrow.get()).width(), plain.width() * 0.5, 1e-6);
  Chain narrowed(acutBuildList(1, L"ABC", 7, L"窄字", 40, 2.5, 41, 1.0, 0));
  EXPECT_NEAR(box(narrowed.get()).width(), plain.width(), 1e-6);
  Chain fixed(acutBuildList(1, L"H", 7, L"Fixed", 0));
  EXPECT_NEAR(box(fixed.get()).y2, 4.0, 1e-6);
  Chain bare(acutBuildList(1, L"H", 0));
  EXPECT_NEAR(box(bare.get()).y2, 2.5, 1e-6);  // TEXTSIZE of a new drawing
  resbuf v;
  v.restype = RTSTR;
  v.resval.rstring = const_cast<ACHAR*>(L"窄字");
  ASSERT_EQ(acedSetVar(L"TEXTSTYLE", &v), RTNORM);
  Chain current(acutBuildList(1, L"ABC", 40, 2.5, 0));
  EXPECT_NEAR(box(current.get()).width(), plain.width() * 0.5, 1e-6);
}

// An entity's list measures the entity; the groups after its name override its values.
TEST_F(TextBoxTest, EntityList) {
  auto* t = new AcDbText(AcGePoint3d(10, 20, 0), L"Agp", AcDbObjectId(), 3.0, 0.7);
  t->setWidthFactor(0.8);
  AcDbObjectId id = cadtest::add(*db, t);
  ads_name en;
  ASSERT_EQ(acdbGetAdsName(en, id), Acad::eOk);
  Chain entity(acutBuildList(-1, en, 0));
  Measured m = box(entity.get()), same = box(L"Agp", 3.0, 0.8);
  ASSERT_EQ(m.status, RTNORM);
  EXPECT_NEAR(m.x1, same.x1, 1e-9);
  EXPECT_NEAR(m.y1, same.y1, 1e-9);
  EXPECT_NEAR(m.x2, same.x2, 1e-9);
  EXPECT_NEAR(m.y2, same.y2, 1e-9);  // rotation does not turn the box
  Chain overridden(acutBuildList(-1, en, 40, 6.0, 0));
  EXPECT_NEAR(box(overridden.get()).width(), 2 * same.width(), 1e-6);
}

// Backward and upside-down texts keep the corners' order; slanted texts lean to the right;
// aligned texts are scaled to fill the span between their points.
TEST_F(TextBoxTest, GenerationObliqueAndAlignment) {
  Measured plain = box(L"Agp", 1.0);
  Chain backward(acutBuildList(1, L"Agp", 40, 1.0, 71, 2, 0));
  Measured b = box(backward.get());
  EXPECT_NEAR(b.x1, -plain.x2, 1e-9);
  EXPECT_NEAR(b.x2, -plain.x1, 1e-9);
  Chain upside(acutBuildList(1, L"Agp", 40, 1.0, 71, 4, 0));
  Measured u = box(upside.get());
  EXPECT_NEAR(u.y1, -plain.y2, 1e-9);
  EXPECT_NEAR(u.y2, -plain.y1, 1e-9);
  Chain slanted(acutBuildList(1, L"Agp", 40, 1.0, 51, 0.25, 0));
  Measured s = box(slanted.get());
  EXPECT_NEAR(s.x2, plain.x2 + plain.y2 * std::tan(0.25), 1e-9);
  EXPECT_NEAR(s.x1, plain.x1 + plain.y1 * std::tan(0.25), 1e-9);
  ads_point p10 = {0, 0, 0}, p11 = {20, 0, 0};
  Chain aligned(acutBuildList(1, L"ABC", 40, 1.0, 72, 3, 10, p10, 11, p11, 0));
  Measured a = box(aligned.get());
  EXPECT_NEAR(a.width(), 20.0, 1e-6);
  EXPECT_GT(a.y2, 3.0);  // the height grew with the width
  Chain fitted(acutBuildList(1, L"ABC", 40, 1.0, 72, 5, 10, p10, 11, p11, 0));
  Measured f = box(fitted.get());
  EXPECT_NEAR(f.width(), 20.0, 1e-6);
  EXPECT_NEAR(f.y2, box(L"ABC", 1.0).y2, 1e-9);  // the height kept
}
