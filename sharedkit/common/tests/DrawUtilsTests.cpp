// Texts of the drawing commands: heights from the drawing settings, alignment modes, styles and
// layers, numbers as text, and the width asked of the host.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CadHostFixture.h"
#include "DrawUtils.h"
#include "MathUtils.h"
#include "cad/AcEd.h"
#include "cad/CadTextMetrics.h"

namespace {
struct RbFree {
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using Chain = std::unique_ptr<resbuf, RbFree>;
struct TextFree {
  void operator()(AcDbText* t) const { delete t; }
};
using TextPtr = std::unique_ptr<AcDbText, TextFree>;

class DrawUtilsTest : public CadHostTest {
 protected:
  void SetUp() override {
    CadHostTest::SetUp();
    restoreSettings();
  }
  void TearDown() override {
    restoreSettings();
    CadHostTest::TearDown();
  }
  static void restoreSettings() {
    DrawUtils::SetDrawingScale(500);
    DrawUtils::SetTextHeight(3.0);
    DrawUtils::SetTextWidthFactor(1.0);
  }
  AcDbObjectId addStyle(const wchar_t* name, double xScale) {
    AcDbObjectId id;
    AcDbTextStyleTablePointer t(db, AcDb::kForWrite);
    auto* r = new AcDbTextStyleTableRecord();
    r->setName(name);
    r->setXScale(xScale);
    if (t->add(id, r) == Acad::eOk)
      r->close();
    else
      delete r;
    return id;
  }
  static int setVar(const wchar_t* name, const wchar_t* value) {
    resbuf v;
    v.restype = RTSTR;
    v.resval.rstring = const_cast<ACHAR*>(value);
    v.rbnext = nullptr;
    return acedSetVar(name, &v);
  }
  // The groups of the last request to the host's text box, as (code, text or number) pairs.
  static std::vector<std::pair<int, std::wstring>> lastRequest() {
    std::vector<std::pair<int, std::wstring>> out;
    Chain c(cadLastTextBoxRequest());
    for (const resbuf* r = c.get(); r; r = r->rbnext) {
      if (r->restype == 1 || r->restype == 7)
        out.emplace_back(r->restype, r->resval.rstring);
      else
        out.emplace_back(r->restype, std::to_wstring(r->resval.rreal));
    }
    return out;
  }
};

// The short forms take drawing scale x text height / 1000; a height that is not positive makes no
// text (the setters still take any value).
TEST_F(DrawUtilsTest, ShortFormsTakeTheirHeightFromTheSettings) {
  EXPECT_EQ(DrawUtils::GetDrawingScale(), 500);
  EXPECT_EQ(DrawUtils::GetTextHeight(), 3.0);
  EXPECT_EQ(DrawUtils::GetTextWidthFactor(), 1.0);
  struct Case {
    int scale;
    double height;
    double expected;  // 0: no text
  } cases[] = {{500, 3.0, 1.5}, {100, 3.0, 0.3}, {1000, 2.5, 2.5}, {500, -2.0, 0}, {0, 3.0, 0}, {-100, 3.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " height " << c.height);
    EXPECT_TRUE(DrawUtils::SetDrawingScale(c.scale));
    EXPECT_TRUE(DrawUtils::SetTextHeight(c.height));
    EXPECT_EQ(DrawUtils::GetDrawingScale(), c.scale);
    EXPECT_EQ(DrawUtils::GetTextHeight(), c.height);
    TextPtr a(DrawUtils::CreateText(L"A", AcGePoint2d(1, 2), DrawUtils::kBottomLeft));
    TextPtr b(DrawUtils::CreateText(L"A", AcGePoint3d(1, 2, 3), DrawUtils::kBottomLeft));
    TextPtr n(DrawUtils::CreateText(2.0, AcGePoint2d(1, 2), DrawUtils::kBottomLeft));
    TextPtr m(DrawUtils::CreateText(2.0, AcGePoint3d(1, 2, 3), DrawUtils::kBottomLeft));
    if (c.expected == 0) {
      EXPECT_EQ(a, nullptr);
      EXPECT_EQ(b, nullptr);
      EXPECT_EQ(n, nullptr);
      EXPECT_EQ(m, nullptr);
      EXPECT_TRUE(DrawUtils::Text(L"A", AcGePoint2d(1, 2), DrawUtils::kBottomLeft).isNull());
      continue;
    }
    for (AcDbText* t : {a.get(), b.get(), n.get(), m.get()}) {
      ASSERT_NE(t, nullptr);
      EXPECT_NEAR(t->height(), c.expected, 1e-12);
      EXPECT_EQ(t->rotation(), 0.0);
    }
  }
  // The width factor is only kept.
  EXPECT_TRUE(DrawUtils::SetTextWidthFactor(0.3));
  EXPECT_EQ(DrawUtils::GetTextWidthFactor(), 0.3);
  DrawUtils::SetDrawingScale(500);
  DrawUtils::SetTextHeight(3.0);
  TextPtr t(DrawUtils::CreateText(L"A", AcGePoint2d(0, 0), DrawUtils::kBottomLeft));
  EXPECT_EQ(t->widthFactor(), 1.0);
}

TEST_F(DrawUtilsTest, FullFormRefusesNoTextAndHeightsThatAreNotPositive) {
  for (double h : {0.0, -1.0, std::nan(""), (double)INFINITY}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(DrawUtils::CreateText(L"A", AcGePoint2d(0, 0), h, DrawUtils::kTopLeft, 0, nullptr, AcDbObjectId()),
              nullptr);
    EXPECT_TRUE(
        DrawUtils::Text(1.5, AcGePoint3d(0, 0, 0), h, DrawUtils::kTopLeft, 0, nullptr, AcDbObjectId()).isNull());
  }
  EXPECT_EQ(DrawUtils::CreateText(nullptr, AcGePoint2d(0, 0), 1.0, DrawUtils::kTopLeft, 0, nullptr, AcDbObjectId()),
            nullptr);
  EXPECT_TRUE(DrawUtils::Text((LPCTSTR) nullptr, AcGePoint2d(0, 0), DrawUtils::kTopLeft).isNull());
}

// Each mode sets a vertical and a horizontal mode; the point is position and alignment point at
// Z = 0; other values give bottom centre.
TEST_F(DrawUtilsTest, ModesAndPoints) {
  struct Case {
    int mode;
    AcDb::TextVertMode v;
    AcDb::TextHorzMode h;
  } cases[] = {
      {0, AcDb::kTextTop, AcDb::kTextLeft},       {1, AcDb::kTextTop, AcDb::kTextCenter},
      {2, AcDb::kTextTop, AcDb::kTextRight},      {3, AcDb::kTextVertMid, AcDb::kTextLeft},
      {4, AcDb::kTextVertMid, AcDb::kTextCenter}, {5, AcDb::kTextVertMid, AcDb::kTextRight},
      {6, AcDb::kTextBottom, AcDb::kTextLeft},    {7, AcDb::kTextBottom, AcDb::kTextCenter},
      {8, AcDb::kTextBottom, AcDb::kTextRight},   {9, AcDb::kTextBottom, AcDb::kTextCenter},
      {-1, AcDb::kTextBottom, AcDb::kTextCenter}, {-100, AcDb::kTextBottom, AcDb::kTextCenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TextPtr t(DrawUtils::CreateText(L"文字", AcGePoint3d(12.5, -3, 50), 2.0, (DrawUtils::TextMode)c.mode, 0.5, nullptr,
                                    AcDbObjectId()));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->verticalMode(), c.v);
    EXPECT_EQ(t->horizontalMode(), c.h);
    EXPECT_EQ(t->position(), AcGePoint3d(12.5, -3, 0));
    EXPECT_EQ(t->alignmentPoint(), AcGePoint3d(12.5, -3, 0));
    EXPECT_EQ(t->height(), 2.0);
    EXPECT_EQ(t->rotation(), 0.5);
    EXPECT_STREQ(t->textStringConst(), L"文字");
    EXPECT_EQ(t->database(), nullptr);
  }
}

// Mode 4 centres the text's box on the point; mode 6 puts the point at the box's lower-left corner
// (below the base line). The box is the one the host measures.
TEST_F(DrawUtilsTest, MiddleCentreAndBottomLeftBoxes) {
  const double h = 2.0;
  TextPtr mid(
      DrawUtils::CreateText(L"HEIGHT", AcGePoint2d(100, 50), h, DrawUtils::kMiddleCenter, 0, nullptr, AcDbObjectId()));
  TextPtr low(
      DrawUtils::CreateText(L"gap", AcGePoint2d(100, 50), h, DrawUtils::kBottomLeft, 0, nullptr, AcDbObjectId()));
  ASSERT_TRUE(mid && low);
  for (AcDbText* t : {mid.get(), low.get()}) {
    Chain request(acutBuildList(1, t->textStringConst(), 40, h, 0));
    ads_point a, b;
    ASSERT_EQ(acedTextBox(request.get(), a, b), RTNORM);
    CadTextMetrics::Box placed = CadTextMetrics::placedBox(*t);
    EXPECT_NEAR(placed.width(), b[0] - a[0], 1e-9);
    EXPECT_NEAR(placed.height(), b[1] - a[1], 1e-9);
  }
  CadTextMetrics::Box m = CadTextMetrics::placedBox(*mid);
  EXPECT_NEAR((m.minX + m.maxX) / 2, 0.0, 1e-9);
  EXPECT_NEAR((m.minY + m.maxY) / 2, 0.0, 0.02 * h);
  CadTextMetrics::Box l = CadTextMetrics::placedBox(*low);
  EXPECT_NEAR(l.minY, 0.0, 0.03 * h);  // not on the base line, which is a descender's depth higher
  EXPECT_GT(CadTextMetrics::descent(h), 0.3 * h * 0.5);
  EXPECT_NEAR(l.minX, 0.0, 0.1 * h);
  EXPECT_GE(l.minX, 0.0);
}

// Numbers are written with six decimals.
TEST_F(DrawUtilsTest, NumbersAsText) {
  struct Case {
    double number;
    const wchar_t* text;
  } cases[] = {{3.0, L"3.000000"},
               {2.5, L"2.500000"},
               {-0.1, L"-0.100000"},
               {1234567.125, L"1234567.125000"},
               {0.0000004, L"0.000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextPtr full(
        DrawUtils::CreateText(c.number, AcGePoint2d(0, 0), 1.0, DrawUtils::kTopLeft, 0, nullptr, AcDbObjectId()));
    TextPtr full3(
        DrawUtils::CreateText(c.number, AcGePoint3d(0, 0, 9), 1.0, DrawUtils::kTopLeft, 0, nullptr, AcDbObjectId()));
    TextPtr shortForm(DrawUtils::CreateText(c.number, AcGePoint2d(0, 0), DrawUtils::kTopLeft));
    for (AcDbText* t : {full.get(), full3.get(), shortForm.get()}) {
      ASSERT_NE(t, nullptr);
      EXPECT_STREQ(t->textStringConst(), c.text);
    }
  }
}

// Texts take the current text style with its width factor; a given style replaces it; a style
// that cannot be opened leaves the text as it was.
TEST_F(DrawUtilsTest, Styles) {
  AcDbObjectId narrow = addStyle(L"窄体", 0.7), wide = addStyle(L"Wide", 1.5);
  AcDbObjectId standard = DrawUtils::GetCurTextStyleId();
  ASSERT_FALSE(standard.isNull());
  auto make = [](AcDbObjectId style) {
    return TextPtr(DrawUtils::CreateText(L"A", AcGePoint2d(0, 0), 1.0, DrawUtils::kTopLeft, 0, nullptr, style));
  };
  TextPtr t = make(AcDbObjectId());
  EXPECT_EQ(t->textStyle(), standard);
  EXPECT_EQ(t->widthFactor(), 1.0);
  ASSERT_EQ(setVar(L"TEXTSTYLE", L"窄体"), RTNORM);
  EXPECT_EQ(DrawUtils::GetCurTextStyleId(), narrow);
  t = make(AcDbObjectId());
  EXPECT_EQ(t->textStyle(), narrow);
  EXPECT_EQ(t->widthFactor(), 0.7);
  t = make(wide);
  EXPECT_EQ(t->textStyle(), wide);
  EXPECT_EQ(t->widthFactor(), 1.5);
  // A layer's id, and an erased style: the text keeps the current style.
  AcDbObjectId layer0 = db->layerZero();
  {
    AcDbObjectPointer<AcDbTextStyleTableRecord> w(wide, AcDb::kForWrite);
    ASSERT_EQ(w.openStatus(), Acad::eOk);
    w->erase();
  }
  for (AcDbObjectId bad : {layer0, wide}) {
    t = make(bad);
    EXPECT_EQ(t->textStyle(), narrow);
    EXPECT_EQ(t->widthFactor(), 0.7);
  }
  // A drawing whose TEXTSTYLE names no style: the text keeps its own defaults.
  db->setHeaderVar(L"TEXTSTYLE", cadRbText(7, L"Gone"));
  EXPECT_TRUE(DrawUtils::GetCurTextStyleId().isNull());
  t = make(AcDbObjectId());
  EXPECT_TRUE(t->textStyle().isNull());
  EXPECT_EQ(t->widthFactor(), 1.0);
}

TEST_F(DrawUtilsTest, CurrentDimensionStyle) {
  AcDbObjectId standard = DrawUtils::GetCurDimStyleId();
  ASSERT_FALSE(standard.isNull());
  AcDbObjectId iso;
  {
    AcDbSymbolTablePointer<AcDbDimStyleTable> t(db->dimStyleTableId(), AcDb::kForWrite);
    auto* r = new AcDbDimStyleTableRecord();
    r->setName(L"ISO-25");
    ASSERT_EQ(t->add(iso, r), Acad::eOk);
    r->close();
  }
  ASSERT_EQ(setVar(L"DIMSTYLE", L"ISO-25"), RTNORM);
  EXPECT_EQ(DrawUtils::GetCurDimStyleId(), iso);
  db->setHeaderVar(L"DIMSTYLE", cadRbText(2, L"Gone"));
  EXPECT_TRUE(DrawUtils::GetCurDimStyleId().isNull());
  acDocManager->closeAll();
  EXPECT_TRUE(DrawUtils::GetCurDimStyleId().isNull());
  EXPECT_TRUE(DrawUtils::GetCurTextStyleId().isNull());
}

// The layer is set when it exists; a missing layer leaves the text on its own.
TEST_F(DrawUtilsTest, LayerAndModelSpace) {
  cadtest::addLayer(*db, L"标注");
  AcDbObjectId id = DrawUtils::Text(L"A", AcGePoint3d(5, 6, 7), 1.0, DrawUtils::kTopLeft, 0, L"标注", AcDbObjectId());
  ASSERT_FALSE(id.isNull());
  {
    AcDbObjectPointer<AcDbText> t(id, AcDb::kForRead);
    ASSERT_EQ(t.openStatus(), Acad::eOk);  // closed by Text
    ACHAR* layer = t->layer();
    EXPECT_STREQ(layer, L"标注");
    acad_free(layer);
    EXPECT_EQ(t->ownerId(), db->modelSpaceId());
    EXPECT_EQ(t->position(), AcGePoint3d(5, 6, 0));
  }
  TextPtr missing(
      DrawUtils::CreateText(L"A", AcGePoint2d(0, 0), 1.0, DrawUtils::kTopLeft, 0, L"NoSuchLayer", AcDbObjectId()));
  ASSERT_NE(missing, nullptr);
  // The eight Text forms each append one text.
  AcDbObjectIdArray ids;
  ids.append(DrawUtils::Text(L"a", AcGePoint2d(0, 0), 1.0, DrawUtils::kTopLeft, 0, nullptr, AcDbObjectId()));
  ids.append(DrawUtils::Text(L"b", AcGePoint2d(0, 0), DrawUtils::kTopLeft));
  ids.append(DrawUtils::Text(L"c", AcGePoint3d(0, 0, 1), DrawUtils::kTopLeft));
  ids.append(DrawUtils::Text(1.0, AcGePoint2d(0, 0), 1.0, DrawUtils::kTopLeft, 0, nullptr, AcDbObjectId()));
  ids.append(DrawUtils::Text(2.0, AcGePoint2d(0, 0), DrawUtils::kTopLeft));
  ids.append(DrawUtils::Text(3.0, AcGePoint3d(0, 0, 1), 1.0, DrawUtils::kTopLeft, 0, nullptr, AcDbObjectId()));
  ids.append(DrawUtils::Text(4.0, AcGePoint3d(0, 0, 1), DrawUtils::kTopLeft));
  for (int i = 0; i < ids.length(); ++i) {
    AcDbObjectPointer<AcDbText> t(ids[i], AcDb::kForRead);
    EXPECT_EQ(t.openStatus(), Acad::eOk) << i;
  }
  // With no drawing there is nothing to append to.
  acDocManager->closeAll();
  EXPECT_TRUE(DrawUtils::Text(L"A", AcGePoint2d(0, 0), DrawUtils::kTopLeft).isNull());
}

// What the host is asked: the text, the style only when named, the height, the width factor only
// when it is not zero; the width is that of the host's box.
TEST_F(DrawUtilsTest, TextWidthAsksTheHost) {
  addStyle(L"Narrow", 0.5);
  using Groups = std::vector<std::pair<int, std::wstring>>;
  struct Case {
    const wchar_t* style;
    double widthFactor;
    Groups sent;
  } cases[] = {
      {nullptr, 0.0, {{1, L"ABC"}, {40, std::to_wstring(2.0)}}},
      {nullptr, 0.00005, {{1, L"ABC"}, {40, std::to_wstring(2.0)}}},
      {nullptr, 0.8, {{1, L"ABC"}, {40, std::to_wstring(2.0)}, {41, std::to_wstring(0.8)}}},
      {L"Narrow", 0.0, {{1, L"ABC"}, {7, L"Narrow"}, {40, std::to_wstring(2.0)}}},
      {L"Narrow", 1.0, {{1, L"ABC"}, {7, L"Narrow"}, {40, std::to_wstring(2.0)}, {41, std::to_wstring(1.0)}}},
  };
  Chain plain(acutBuildList(1, L"ABC", 40, 2.0, 41, 1.0, 0));
  ads_point a, b;
  ASSERT_EQ(acedTextBox(plain.get(), a, b), RTNORM);
  double plainWidth = b[0] - a[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.style ? "style" : "no style") << " " << c.widthFactor);
    double width = -1;
    ASSERT_TRUE(DrawUtils::GetTextWidth(L"ABC", 2.0, width, c.style, c.widthFactor));
    EXPECT_EQ(lastRequest(), c.sent);
    double factor = c.widthFactor > 0.001 ? c.widthFactor : c.style ? 0.5 : 1.0;
    EXPECT_NEAR(width, plainWidth * factor, 1e-9);
  }
  // Refused by the host: the width is left alone.
  double width = 42;
  EXPECT_FALSE(DrawUtils::GetTextWidth(L"ABC", 2.0, width, L"NoSuchStyle", 1.0));
  EXPECT_FALSE(DrawUtils::GetTextWidth(L"ABC", 0.0, width, nullptr, 1.0));
  EXPECT_FALSE(DrawUtils::GetTextWidth(nullptr, 2.0, width, nullptr, 1.0));
  EXPECT_EQ(width, 42);
}

// Texts and style names longer than any fixed buffer reach the host whole.
TEST_F(DrawUtilsTest, TextWidthOfLongTexts) {
  std::wstring longText(3000, L'中'), longName(1500, L'S');
  double one = 0, two = 0, all = 0;
  ASSERT_TRUE(DrawUtils::GetTextWidth(L"中", 1.0, one, nullptr, 1.0));
  ASSERT_TRUE(DrawUtils::GetTextWidth(L"中中", 1.0, two, nullptr, 1.0));
  ASSERT_TRUE(DrawUtils::GetTextWidth(longText.c_str(), 1.0, all, nullptr, 1.0));
  EXPECT_NEAR(all, one + 2999 * (two - one), 1e-6 * all);
  EXPECT_EQ(lastRequest().front().second, longText);
  double width = 7;
  EXPECT_FALSE(DrawUtils::GetTextWidth(L"A", 1.0, width, longName.c_str(), 1.0));
  EXPECT_EQ(lastRequest()[1].second, longName);
  EXPECT_EQ(width, 7);
}
}  // namespace
