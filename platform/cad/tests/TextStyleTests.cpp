// Text and dimension styles: their records through a drawing file, and the variables that name the
// current layer, text style and dimension style.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CadHostFixture.h"
#include "cad/AcEd.h"
#include "cad/CadDxfWriter.h"

namespace {
std::wstring getText(const wchar_t* name) {
  resbuf v{};
  if (acedGetVar(name, &v) != RTNORM || v.restype != RTSTR) return L"<none>";
  std::wstring s = v.resval.rstring ? v.resval.rstring : L"";
  acad_free(v.resval.rstring);
  return s;
}
int setText(const wchar_t* name, const wchar_t* value) {
  resbuf v{};
  v.restype = RTSTR;
  v.resval.rstring = const_cast<ACHAR*>(value);
  return acedSetVar(name, &v);
}
const double kPi = 3.14159265358979323846;
}  // namespace

class TextStyleTest : public CadHostTest {};

// Each variable takes the name of a record of its table, and refuses, saying so on the command
// line, a name the table does not have or a value that is not a name.
TEST_F(TextStyleTest, CurrentLayerTextStyleAndDimensionStyle) {
  {
    AcDbTextStyleTablePointer t(db, AcDb::kForWrite);
    auto* r = new AcDbTextStyleTableRecord();
    r->setName(L"仿宋");
    AcDbObjectId id;
    ASSERT_EQ(t->add(id, r), Acad::eOk);
    r->close();
  }
  {
    AcDbSymbolTablePointer<AcDbDimStyleTable> t(db->dimStyleTableId(), AcDb::kForWrite);
    auto* r = new AcDbDimStyleTableRecord();
    r->setName(L"ISO-25");
    AcDbObjectId id;
    ASSERT_EQ(t->add(id, r), Acad::eOk);
    r->close();
  }
  cadtest::addLayer(*db, L"标注");
  struct Case {
    const wchar_t *name, *initial, *existing, *missing, *message;
  } cases[] = {
      {L"CLAYER", L"0", L"标注", L"墙", L"找不到图层 \"墙\"。"},
      {L"TEXTSTYLE", L"Standard", L"仿宋", L"黑体", L"找不到文字样式 \"黑体\"。"},
      {L"DIMSTYLE", L"Standard", L"ISO-25", L"GB", L"找不到标注样式 \"GB\"。"},
  };
  CadCommandLine& line = CadHost::instance().commandLine();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    EXPECT_EQ(getText(c.name), c.initial);
    EXPECT_EQ(setText(c.name, c.existing), RTNORM);
    EXPECT_EQ(getText(c.name), c.existing);
    line.clearTranscript();
    EXPECT_EQ(setText(c.name, c.missing), RTERROR);
    EXPECT_NE(line.transcript().find(c.message), std::wstring::npos) << line.transcript();
    EXPECT_EQ(getText(c.name), c.existing);
    resbuf number{};
    number.restype = RTSHORT;
    number.resval.rint = 1;
    EXPECT_EQ(acedSetVar(c.name, &number), RTERROR);
    EXPECT_EQ(getText(c.name), c.existing);
  }
  // Names are found without regard to case; the variable keeps the record's own spelling.
  EXPECT_EQ(setText(L"dimstyle", L"iso-25"), RTNORM);
  EXPECT_EQ(getText(L"DIMSTYLE"), L"ISO-25");
  EXPECT_EQ(setText(L"TEXTSTYLE", L"standard"), RTNORM);
  EXPECT_EQ(getText(L"textstyle"), L"Standard");
  EXPECT_EQ(db->textstyle(), [&] {
    AcDbObjectId id;
    AcDbTextStyleTablePointer t(db, AcDb::kForRead);
    t->getAt(L"Standard", id);
    return id;
  }());
}

// A drawing's text styles keep their width factor, slant, font files and generation flags; its
// dimension styles their variables; its header the current styles.
TEST_F(TextStyleTest, StylesThroughADrawingFile) {
  const std::string dxf =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n400\n9\n$TEXTSTYLE\n7\nFangSong\n9\n$"
      "DIMSTYLE\n2\n"
      "ISO\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n5\n3\n70\n1\n0\nSTYLE\n5\n40\n330\n3\n100\n"
      "AcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n2\nFangSong\n70\n0\n40\n0\n41\n0."
      "7\n50\n15\n71\n2\n42\n3\n3"
      "\ngbenor.shx\n4\ngbcbig.shx\n0\nENDTAB\n0\nTABLE\n2\nDIMSTYLE\n5\nA\n70\n1\n100\nAcDbDimStyleTable\n0\n"
      "DIMSTYLE\n105\n27\n330\nA\n100\nAcDbSymbolTableRecord\n100\nAcDbDimStyleTableRecord\n2\nISO\n70\n0\n40\n100"
      "\n41\n2.5\n140\n3.5\n340\n40\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n";
  std::string again;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    AcDbDatabase d(false);
    ASSERT_EQ(CadDxfReader(&d).readString(pass == 0 ? dxf : again), Acad::eOk);
    AcDbObjectId styleId = d.textstyle(), dimId = d.dimstyle();
    {
      AcDbObjectPointer<AcDbTextStyleTableRecord> s(styleId, AcDb::kForRead);
      ASSERT_EQ(s.openStatus(), Acad::eOk);
      EXPECT_EQ(s->name(), L"FangSong");
      EXPECT_DOUBLE_EQ(s->xScale(), 0.7);
      EXPECT_NEAR(s->obliquingAngle(), 15 * kPi / 180, 1e-12);
      const ACHAR *font, *bigFont;
      s->fileName(font);
      s->bigFontFileName(bigFont);
      EXPECT_STREQ(font, L"gbenor.shx");
      EXPECT_STREQ(bigFont, L"gbcbig.shx");
      EXPECT_EQ(s->flagBits(), 2);
    }
    {
      AcDbObjectPointer<AcDbDimStyleTableRecord> s(dimId, AcDb::kForRead);
      ASSERT_EQ(s.openStatus(), Acad::eOk);
      EXPECT_EQ(s->name(), L"ISO");
      EXPECT_DOUBLE_EQ(s->dimscale(), 100.0);
      EXPECT_DOUBLE_EQ(s->dimtxt(), 3.5);
      EXPECT_DOUBLE_EQ(s->dimasz(), 2.5);
    }
    again.clear();
    ASSERT_EQ(CadDxfWriter(&d).writeString(again), Acad::eOk);
    EXPECT_NE(again.find(" 71\n2\n"), std::string::npos);  // backward text, kept as read
  }
}

// -STYLE makes or changes a style from its answers, asks again after a bad one, changes nothing
// when cancelled, and leaves the style current.
TEST_F(TextStyleTest, StyleCommand) {
  auto style = [&](const wchar_t* name, AcDbObjectId& id) {
    AcDbTextStyleTablePointer t(db, AcDb::kForRead);
    return t->getAt(name, id) == Acad::eOk;
  };
  std::wstring out = script(L"-STYLE\n仿宋\ngbenor.shx\n0\n0\n0.7\n95\n15\nY\nN\n");
  EXPECT_TRUE(contains(out, L"新样式。")) << out;
  EXPECT_TRUE(contains(out, L"需要大于 0 且不大于 100 的数值。")) << out;
  EXPECT_TRUE(contains(out, L"需要 -85 到 85 之间的角度。")) << out;
  EXPECT_TRUE(contains(out, L"\"仿宋\" 是当前文字样式。")) << out;
  AcDbObjectId id;
  ASSERT_TRUE(style(L"仿宋", id));
  EXPECT_EQ(db->textstyle(), id);
  auto check = [&](const wchar_t* font, double size, double xScale, double degrees, int flags) {
    AcDbObjectPointer<AcDbTextStyleTableRecord> s(id, AcDb::kForRead);
    ASSERT_EQ(s.openStatus(), Acad::eOk);
    const ACHAR* f;
    s->fileName(f);
    EXPECT_STREQ(f, font);
    EXPECT_DOUBLE_EQ(s->textSize(), size);
    EXPECT_DOUBLE_EQ(s->xScale(), xScale);
    EXPECT_NEAR(s->obliquingAngle(), degrees * kPi / 180, 1e-12);
    EXPECT_EQ(s->flagBits(), flags);
  };
  check(L"gbenor.shx", 0, 0.7, 15, 2);
  // Texts of the style are measured backward, narrow and slanted.
  ads_point a, b;
  resbuf* chain = acutBuildList(1, L"AB", 40, 1.0, 0);
  ASSERT_EQ(acedTextBox(chain, a, b), RTNORM);
  acutRelRb(chain);
  EXPECT_LT(a[0], -0.5);
  EXPECT_LE(b[0], 0.3);
  // An existing style keeps what is not answered.
  ASSERT_EQ(setText(L"TEXTSTYLE", L"Standard"), RTNORM);
  out = script(L"-STYLE\n仿宋\n\n3.5\n\n\n\n\n");
  EXPECT_TRUE(contains(out, L"现有样式。")) << out;
  check(L"gbenor.shx", 3.5, 0.7, 15, 2);
  EXPECT_EQ(getText(L"TEXTSTYLE"), L"仿宋");
  // Cancelled half way: nothing changes.
  out = script(L"-STYLE\n仿宋\nsimsun.ttf\n5\n");
  check(L"gbenor.shx", 3.5, 0.7, 15, 2);
  out = script(L"-STYLE\n新样式\narial.ttf\n");
  EXPECT_FALSE(style(L"新样式", id));
}
