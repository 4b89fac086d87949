// The host's line-type files: reading definitions, loading them into a drawing along the
// support path, and what a drawing holding them saves.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "CadHostFixture.h"
#include "FixmeExpectations.h"
#include "TestCommands.h"
#include "cad/CadLinetypeFile.h"
#include "TestPaths.h"

using namespace cadtest;

namespace {
// The build's program folder, where the shipped acadiso.lin is expected to sit beside the host's
// program.
const std::wstring kBin = wide(std::string(KTN_BINARY_DIR) + "/bin");

// Returns the record's dash lengths in stored order, with gaps as negative numbers.
std::vector<double> dashesOf(const AcDbLinetypeTableRecord* r) {
  std::vector<double> d;
  for (int i = 0; i < r->numDashes(); ++i) d.push_back(r->dashLengthAt(i));
  return d;
}

// The line types of a drawing by name, with their dashes; the built-in ones left out.
std::map<std::wstring, std::vector<double>> linetypes(AcDbDatabase& db) {
  std::map<std::wstring, std::vector<double>> out;
  AcDbLinetypeTablePointer t(&db, AcDb::kForRead);
  for (AcDbObjectId id : t->recordIds()) {
    AcDbLinetypeTableRecordPointer r(id, AcDb::kForRead);
    // Records that fail to open or have no dashes are skipped, which leaves out ByBlock, ByLayer
    // and Continuous; keying by name makes two drawings comparable whatever their record order.
    if (r.openStatus() != Acad::eOk || r->numDashes() == 0) continue;
    out[r->name()] = dashesOf(r.object());
  }
  return out;
}

class LinetypeFileTest : public CadHostTest {
 protected:
  // A folder holding one file, put on the support path.
  void useFile(const std::string& name, const std::string& bytes) {
    // Written in binary mode, so CR LF and code-page bytes reach the file exactly as given; the
    // support path is then replaced by this folder alone.
    std::string dir = tempDir("linetype-file");
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    CadHost::instance().supportPath().setFolders({wide(dir)});
  }
};
}  // namespace

TEST(LinetypeFile, ReadsDefinitionsAndLeavesOutWhatIsNoDefinition) {
  struct Case {
    const char* what;
    std::wstring text;
    std::vector<std::wstring> names;  // what is read, in order
  } cases[] = {
      {"comments, blank lines and CR LF",
       L";; note\r\n\r\n*A1,one\r\nA,1,-1\r\n ;; more\r\n*B1\r\nA,2,-2",
       {L"A1", L"B1"}},
      {"a header without its pattern", L"*LOST,no pattern\n*KEPT\nA,1,-1\n*LAST", {L"KEPT"}},
      {"a pattern without its header", L"A,1,-1\n*KEPT\nA,1,-1\nA,3,-3", {L"KEPT"}},
      {"no alignment", L"*BAD\n1,-1\n*BAD2\nB,1,-1\n*OK\na,1,-1", {L"OK"}},
      {"no lengths", L"*BAD\nA\n*BAD2\nA,\n*OK\nA,0,-1", {L"OK"}},
      {"lengths that are no numbers",
       L"*B1\nA,1,x\n*B2\nA,1,-1,\n*B3\nA,1e999,-1\n*B4\nA,0x10,-1\n*B5\nA,1 2,-1\n*B6\nA,nan,-1\n*OK\nA,+.5,-1e1",
       {L"OK"}},
      {"unbalanced brackets", L"*B1\nA,1,[\"T\",STANDARD,-1\n*B2\nA,1,],-1\n*OK\nA,1,-1", {L"OK"}},
      {"a name used twice: the first counts", L"*TWICE,first\nA,1,-1\n*twice,second\nA,2,-2", {L"TWICE"}},
      {"a header without a name", L"*,nameless\nA,1,-1\n*OK\nA,1,-1", {L"OK"}},
  };
  // Only the names that survive parsing are compared, in file order, so a dropped definition shows
  // up as a missing name.
  for (const Case& c : cases) {
    auto defs = CadLinetypeFile::parse(c.text, L"t.lin");
    std::vector<std::wstring> names;
    for (const auto& d : defs) names.push_back(d.name);
    EXPECT_EQ(names, c.names) << c.what;
  }
  auto defs = CadLinetypeFile::parse(
      L"*TWICE,first, with a comma\nA,1.5,-0.5,0,-.25\n*twice,second\nA,2,-2\n"
      L"*文字线 , 中文说明 __ __\nA,10,-2,[\"KTN\",STANDARD,S=2.5,R=0,X=-1,Y=-1.25],-4\n",
      L"t.lin");
  // The lower-case "twice" is dropped as a duplicate of "TWICE", which leaves two definitions.
  ASSERT_EQ(defs.size(), 2u);
  // The description is everything after the first comma, so later commas stay part of it.
  EXPECT_EQ(defs[0].description, L"first, with a comma");
  EXPECT_EQ(defs[0].dashes, (std::vector<double>{1.5, -0.5, 0, -0.25}));
  EXPECT_FALSE(defs[0].complex);
  // line is the 1-based line of the definition's header.
  EXPECT_EQ(defs[0].line, 1);
  // The name and the description are trimmed of the blanks around the comma.
  EXPECT_EQ(defs[1].name, L"文字线");
  EXPECT_EQ(defs[1].description, L"中文说明 __ __");
  EXPECT_TRUE(defs[1].complex);
  // From A,10,-2,[...],-4 only 10, -2 and -4 are kept, while the bracketed part makes the
  // definition complex.
  EXPECT_EQ(defs[1].dashes, (std::vector<double>{10, -2, -4})) << "the shape element has no length of its own";
}

TEST_F(LinetypeFileTest, TheShippedFileHoldsTheStandardTypesInThreeSizes) {
  CadHost::instance().supportPath().setFolders({kBin});
  // findFile returns an empty path when no folder on the support path holds the file.
  std::wstring path = CadHost::instance().supportPath().findFile(L"acadiso.lin");
  ASSERT_FALSE(path.empty()) << "copied beside the host's program";
  std::string bytes;
  ASSERT_TRUE(CadSupportPath::readFile(path, bytes));
  auto defs = CadLinetypeFile::parse(CodePage::DecodeText(bytes), path);
  // Parsing the whole shipped file must leave no reports behind.
  EXPECT_TRUE(ktntest::StandInReports().empty()) << "every definition reads";
  std::map<std::wstring, std::vector<double>> byName;
  for (const auto& d : defs) {
    EXPECT_FALSE(d.complex) << d.name.c_str();
    EXPECT_FALSE(d.description.empty()) << d.name.c_str();
    byName[d.name] = d.dashes;
  }
  // Eight base types, each with a half-size "2" and a double-size "X2" variant, give the 24
  // definitions counted at the end; DASHED {12,-6} gives DASHED2 {6,-3} and DASHEDX2 {24,-12}.
  for (const wchar_t* base : {L"DASHED", L"HIDDEN", L"CENTER", L"PHANTOM", L"DOT", L"DASHDOT", L"BORDER", L"DIVIDE"}) {
    ASSERT_TRUE(byName.count(base)) << base;
    const auto& d = byName[base];
    ASSERT_GE(d.size(), 2u) << base;
    EXPECT_GE(d[0], 0) << base << ": starts drawing";
    EXPECT_LT(d.back(), 0) << base << ": ends with a gap";
    // Every variant must have the base type's number of elements, each scaled by its factor.
    for (auto [suffix, factor] : {std::pair{L"2", 0.5}, std::pair{L"X2", 2.0}}) {
      std::wstring name = std::wstring(base) + suffix;
      ASSERT_TRUE(byName.count(name)) << name.c_str();
      ASSERT_EQ(byName[name].size(), d.size()) << name.c_str();
      for (size_t i = 0; i < d.size(); ++i) EXPECT_DOUBLE_EQ(byName[name][i], d[i] * factor) << name.c_str();
    }
  }
  EXPECT_EQ(defs.size(), 24u);
}

TEST_F(LinetypeFileTest, LoadsByNameOrPatternWithTheHostsStatuses) {
  CadHost::instance().supportPath().setFolders({kBin});
  AcDbDatabase ownDb;
  AcDbDatabase* d = &ownDb;
  struct Step {
    const wchar_t* name;
    const wchar_t* file;
    Acad::ErrorStatus status;
    size_t loaded;  // line types with dashes afterwards
  } steps[] = {
      {L"NOSUCH", L"acadiso.lin", Acad::eUndefinedLineType, 0},
      {L"dashed", L"acadiso.lin", Acad::eOk, 1},
      {L"DASHED", L"acadiso.lin", Acad::eDuplicateRecordName, 1},
      {L"DASHED", L"nosuch.lin", Acad::eFileNotFound, 1},
      {L"", L"acadiso.lin", Acad::eInvalidInput, 1},
      {nullptr, L"acadiso.lin", Acad::eInvalidInput, 1},
      {L"DASHED", nullptr, Acad::eInvalidInput, 1},
      {L"CENTER*", L"ACADISO.LIN", Acad::eOk, 4},  // the file's name matched without case
      {L"ZZ*", L"acadiso.lin", Acad::eUndefinedLineType, 4},
      {L"*", L"acadiso.lin", Acad::eOk, 24},
      {L"*", L"acadiso.lin", Acad::eOk, 24},  // those there already are passed over
  };
  // The steps run against one database, so each count includes everything loaded by the earlier
  // steps: CENTER* adds CENTER, CENTER2 and CENTERX2 to DASHED, making 4.
  for (const Step& s : steps) {
    EXPECT_EQ(d->loadLineTypeFile(s.name, s.file), s.status) << (s.name ? s.name : L"(null)");
    EXPECT_EQ(linetypes(*d).size(), s.loaded) << (s.name ? s.name : L"(null)");
  }
  AcDbLinetypeTableRecordPointer dashed(L"DASHED", d, AcDb::kForRead);
  ASSERT_EQ(dashed.openStatus(), Acad::eOk);
  // Asked for "dashed", the record takes the name as the file writes it.
  EXPECT_EQ(dashed->name(), L"DASHED") << "the name as the file writes it";
  EXPECT_EQ(dashesOf(dashed.object()), (std::vector<double>{12, -6}));
  // The pattern length is the sum of the absolute dash lengths: 12 + 6 = 18.
  EXPECT_DOUBLE_EQ(dashed->patternLength(), 18);
  EXPECT_FALSE(std::wstring(dashed->comments()).empty());
  dashed.close();

  // An open table is not changed behind its reader's back.
  AcDbDatabase other;
  // With the line-type table of other held open for read, a load must not write to it.
  AcDbLinetypeTablePointer reading(&other, AcDb::kForRead);
  EXPECT_EQ(other.loadLineTypeFile(L"DOT", L"acadiso.lin"), Acad::eWasOpenedForRead);
  // The name is looked up in the file before the table is checked, so an unknown name still
  // reports eUndefinedLineType.
  EXPECT_EQ(other.loadLineTypeFile(L"NOSUCH", L"acadiso.lin"), Acad::eUndefinedLineType) << "the file first";
  reading.close();
  EXPECT_EQ(other.loadLineTypeFile(L"DOT", L"acadiso.lin"), Acad::eOk);

  // The same name after its record was erased: a new record.
  AcDbObjectId dot;
  {
    // The block closes the table before the record is opened for write and the name is loaded
    // again.
    AcDbLinetypeTablePointer t(&other, AcDb::kForRead);
    ASSERT_EQ(t->getAt(L"DOT", dot), Acad::eOk);
  }
  AcDbLinetypeTableRecordPointer(dot, AcDb::kForWrite)->erase();
  EXPECT_EQ(other.loadLineTypeFile(L"DOT", L"acadiso.lin"), Acad::eOk);
  AcDbLinetypeTablePointer t(&other, AcDb::kForRead);
  AcDbObjectId again;
  // Loading again created a record with a new id rather than reviving the erased one.
  ASSERT_EQ(t->getAt(L"DOT", again, true), Acad::eOk);
  EXPECT_NE(again, dot);
}

TEST_F(LinetypeFileTest, AFileOfTheUsersCodePageWithTypesTheHostCannotLoad) {
  // GBK text, as the host's text files are written.
  useFile("mine.lin", CodePage::EncodeText(L"*轴线,点划线 __ . __\r\nA,20,-5,0,-5\r\n"
                                           L"*TEXTED,with a text\r\nA,10,[\"KTN\",STANDARD,S=2],-5\r\n"
                                           L"*BROKEN\r\nA,10,oops\r\n*A<B,a name the table refuses\r\nA,1,-1\r\n",
                                           CodePage::TextEncoding::Ansi));
  AcDbDatabase d;
  {
    // The complex TEXTED type is refused with eNotImplementedYet, and exactly one report naming it
    // is expected while the scope is open.
    ktntest::ScopedFixmeExpectation texted(L"TEXTED");
    EXPECT_EQ(d.loadLineTypeFile(L"TEXTED", L"mine.lin"), Acad::eNotImplementedYet);
    EXPECT_EQ(texted.Count(), 1);
  }
  // BROKEN is dropped during parsing, so it counts as undefined rather than invalid.
  EXPECT_EQ(d.loadLineTypeFile(L"BROKEN", L"mine.lin"), Acad::eUndefinedLineType);
  // A<B parses, but the table refuses the name.
  EXPECT_EQ(d.loadLineTypeFile(L"A<B", L"mine.lin"), Acad::eInvalidInput);
  {
    ktntest::ScopedFixmeExpectation texted(L"TEXTED");
    // Loading "*" returns eOk even though TEXTED and A<B are not loaded; afterwards only 轴线 has
    // dashes.
    EXPECT_EQ(d.loadLineTypeFile(L"*", L"mine.lin"), Acad::eOk);
  }
  auto loaded = linetypes(d);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded.begin()->first, L"轴线");
  EXPECT_EQ(loaded.begin()->second, (std::vector<double>{20, -5, 0, -5}));
  AcDbLinetypeTableRecordPointer r(L"轴线", &d, AcDb::kForRead);
  ASSERT_EQ(r.openStatus(), Acad::eOk);
  EXPECT_STREQ(r->comments(), L"点划线 __ . __");
}

TEST_F(LinetypeFileTest, LoadedTypesAreSavedAndReadBack) {
  CadHost::instance().supportPath().setFolders({kBin});
  AcDbDatabase d;
  ASSERT_EQ(d.loadLineTypeFile(L"*", L"acadiso.lin"), Acad::eOk);
  AcDbObjectId center;
  {
    AcDbLinetypeTablePointer t(&d, AcDb::kForRead);
    ASSERT_EQ(t->getAt(L"CENTER", center), Acad::eOk);
  }
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
  line->setDatabaseDefaults(&d);
  line->setLinetype(center);
  add(d, line);
  std::string file = tempDir("linetype-saved") + "/lin.dxf";
  ASSERT_EQ(d.saveAs(wide(file).c_str()), Acad::eOk);

  // Passing false builds no default drawing, so everything in it comes from the file that is read.
  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(wide(file).c_str()), Acad::eOk);
  EXPECT_EQ(linetypes(back), linetypes(d));
  AcDbLinetypeTableRecordPointer c(L"center", &back, AcDb::kForRead);
  ASSERT_EQ(c.openStatus(), Acad::eOk);
  // CENTER's length is 32 + 6 + 6 + 6 = 50.
  EXPECT_DOUBLE_EQ(c->patternLength(), 50);
  EXPECT_STREQ(c->comments(), AcDbLinetypeTableRecordPointer(center, AcDb::kForRead)->comments());

  int status = 0;
  // The saved DXF is checked again by ezdxf; group 40 holds the pattern length and group 49 holds
  // each dash.
  std::string out = ktntest::RunPython(
      "import ezdxf\n"
      "doc = ezdxf.readfile('" +
          file +
          "')\n"
          "for name in ('CENTER', 'DOT2', 'BORDERX2'):\n"
          "    lt = doc.linetypes.get(name)\n"
          "    print(name, [t.value for t in lt.pattern_tags.tags if t.code in (40, 49)])\n"
          "print('LINE', doc.modelspace().query('LINE')[0].dxf.linetype)\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("CENTER [50.0, 32.0, -6.0, 6.0, -6.0]"), std::string::npos) << out;
  EXPECT_NE(out.find("DOT2 [3.0, 0.0, -3.0]"), std::string::npos) << out;
  // BORDERX2 totals 24 + 12 + 24 + 12 + 0 + 12 = 84.
  EXPECT_NE(out.find("BORDERX2 [84.0, 24.0, -12.0, 24.0, -12.0, 0.0, -12.0]"), std::string::npos) << out;
  EXPECT_NE(out.find("LINE CENTER"), std::string::npos) << out;
}
