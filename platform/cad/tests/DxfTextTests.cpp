// Texts of drawings: every code page a drawing may name, the escapes other writers leave,
// characters beyond the BMP, and names a table cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CadTestUtil.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbSymbolTableRecordPointer.h"
#include "cad/CadDxfReader.h"
#include "cad/CadDxfWriter.h"
#include <win/CodePage.h>

using namespace cadtest;

namespace {

// A drawing of one TEXT whose value is given as bytes, in a version and code page.
std::string drawingWithText(const std::string& version, const std::string& codePage, const std::string& value) {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version + "\n9\n$DWGCODEPAGE\n3\n" + codePage +
         "\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n5\n2A\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n1\n" + value +
         "\n0\nENDSEC\n0\nEOF\n";
}

// The first text of the drawing's model space; "<unread>" when the drawing is refused.
std::wstring firstText(const std::string& dxf) {
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  if (reader.readString(dxf) != Acad::eOk) return L"<unread>";
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  for (AcDbObjectId id : ms->entityIds()) {
    AcDbObjectPointer<AcDbText> t(id, AcDb::kForRead);
    if (t.openStatus() == Acad::eOk) return t->textStringConst();
  }
  return L"<none>";
}

}  // namespace

TEST(DxfText, EveryCodePageADrawingNamesIsRead) {
  struct Case {
    const char* codePage;
    std::string bytes;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"ANSI_874", "\xA1", L"\x0E01"},
      {"ANSI_932", "\x93\xFA\x96\x7B", L"日本"},
      {"ANSI_936", "\xD6\xD0", L"中"},
      {"ANSI_949", "\xC7\xD1\xB1\xB9", L"한국"},
      {"ANSI_950", "\xA4\xA4\xA4\xE5", L"中文"},
      {"ANSI_1250", "\xB9", L"\x0105"},
      {"ANSI_1251", "\xCF\xF0\xE8\xE2\xE5\xF2", L"Привет"},
      {"ANSI_1252", "\x80", L"€"},
      {"ANSI_1253", "\xE1", L"α"},
      {"ANSI_1254", "\xFE", L"\x015F"},
      {"ANSI_1255", "\xF9", L"\x05E9"},
      {"ANSI_1256", "\xC7", L"\x0627"},
      {"ANSI_1257", "\xE0", L"\x0105"},
      {"ANSI_1258", "\xE0", L"\x00E0"},
      {"ANSI_1361", "\x88\x61", L"\xAC00"},
      {"DOS850", "\x82", L"\x00E9"},
      {"DOS866", "\xAF", L"\x043F"},
      {"ISO8859-1", "\xE9", L"\x00E9"},
      {"ansi_1251", "\xCF", L"П"},  // named in lower case
      {"", "\xD6\xD0", L"中"},      // none named: GBK
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(firstText(drawingWithText("AC1015", c.codePage, "a" + c.bytes)), L"a" + c.text);
  }
  // From R2007 on texts are UTF-8 whatever code page the header names.
  EXPECT_EQ(firstText(drawingWithText("AC1021", "ANSI_1251", "\xE4\xB8\xAD")), L"中");
}

TEST(DxfText, EscapesAreReadInEveryFormWritersUse) {
  struct Case {
    const char* escaped;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"A\\U+00B0B", L"A°B"},                 // four digits, a hex letter after them
      {"\\U+00b0", L"°"},                     // lower-case digits
      {"\\U+D83D\\U+DE00!", L"\U0001F600!"},  // a surrogate pair
      {"\\U+0001F600!", L"\U0001F600!"},      // eight digits
      {"\\U+000000B0", L"°"},                 // eight digits within the BMP
      {"\\U+00410", L"A0"},                   // four digits and a digit
      {"\\M+5D6D0", L"中"},                   // a GBK double byte
      {"\\M+193FA", L"日"},                   // a Shift-JIS double byte
      {"\\M+3C7D1", L"한"},                   // a Wansung double byte
      {"\\M+2A4A4", L"中"},                   // a Big5 double byte
      {"x\\U+D83Dy", L"x\xFFFDy"},            // half a pair
      {"\\U+DE00", L"\xFFFD"},                // the other half alone
      {"\\U+12", L"\\U+12"},                  // too short: kept as written
      {"\\M+9ABCD", L"\\M+9ABCD"},            // no such code page: kept as written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(firstText(drawingWithText("AC1015", "ANSI_936", c.escaped)), c.text);
  }
}

TEST(DxfText, CharactersGbkLacksAreWrittenAsEscapesAndReadBackAsOne) {
  AcDbDatabase db;
  acdbHostApplicationServices()->setWorkingDatabase(&db);
  const std::wstring text = L"墙\U0001F600ą€中";
  add(db, new AcDbText(AcGePoint3d(0, 0, 0), text.c_str(), AcDbObjectId(), 2.5));
  std::string written;
  CadDxfWriter(&db).writeString(written);
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  EXPECT_NE(written.find("\\U+D83D\\U+DE00\\U+0105"), std::string::npos) << "a surrogate pair, escaped";
  EXPECT_EQ(written.find("\\U+1F600"), std::string::npos);
  EXPECT_NE(written.find("ANSI_936"), std::string::npos);
  EXPECT_EQ(firstText(written), text);
}

TEST(DxfText, NamesATableCannotHoldAreKeptReadableAndUniqueAndListed) {
  // Two layers whose names differ only in characters a name may not have, entities on both,
  // and a block whose name has one, inserted.
  std::string dxf =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nA<B\n70\n0\n62\n1\n0\nLAYER\n2\nA>B\n70\n0\n62\n2\n"
      "0\nLAYER\n2\nA_B_3\n70\n0\n62\n3\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nD:1\n10\n0\n20\n0\n0\nPOINT\n10\n0\n20\n0\n0\nENDBLK\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nA<B\n10\n0\n20\n0\n0\nPOINT\n8\nA>B\n10\n1\n20\n0\n"
      "0\nPOINT\n8\nA?B\n10\n2\n20\n0\n0\nINSERT\n2\nD:1\n8\n0\n10\n5\n20\n5\n0\nENDSEC\n0\nEOF\n";
  AcDbDatabase db(false);
  CadDxfReader reader(&db);
  ASSERT_EQ(reader.readString(dxf), Acad::eOk) << CodePage::ToUtf8(reader.error());
  std::vector<std::wstring> layers;
  AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
  for (AcDbObjectId id : ms->entityIds()) {
    AcDbEntityPointer e(id, AcDb::kForRead);
    AcDbLayerTableRecordPointer l(e->layerId(), AcDb::kForRead);
    layers.push_back(l->name());
    if (auto* ref = AcDbBlockReference::cast(e.object())) {
      AcDbBlockTableRecordPointer b(ref->blockTableRecord(), AcDb::kForRead);
      ASSERT_EQ(b.openStatus(), Acad::eOk);
      EXPECT_EQ(b->name(), L"D_1");
      EXPECT_EQ(b->entityIds().size(), 1u);
    }
  }
  EXPECT_EQ(layers, (std::vector<std::wstring>{L"A_B", L"A_B_2", L"A_B_4", L"0"}));
  AcDbLayerTablePointer table(&db, AcDb::kForRead);
  AcDbObjectId second;
  ASSERT_EQ(table->getAt(L"A_B_2", second), Acad::eOk);
  AcDbLayerTableRecordPointer l(second, AcDb::kForRead);
  EXPECT_EQ(l->colorIndex(), 2) << "the renamed record keeps what it holds";
  const std::vector<std::wstring>& notes = reader.notes();
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_NE(notes[0].find(L"\"A<B\""), std::wstring::npos);
  EXPECT_NE(notes[0].find(L"\"A_B\""), std::wstring::npos);
  EXPECT_NE(notes[3].find(L"\"A?B\""), std::wstring::npos);

  // Found by fuzzing: a control character (here a NUL, which cut the name short where the
  // table compared it) made every new name taken, and the search for a free one endless.
  using namespace std::string_literals;
  std::string withNul = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nN\0X\n10\n0\n20\n0\n"s +
                        "0\nPOINT\n8\nN\0X\n10\n1\n20\n0\n0\nPOINT\n8\nN\0Y\n10\n2\n20\n0\n"s + "0\nENDSEC\n0\nEOF\n";
  AcDbDatabase db2(false);
  CadDxfReader reader2(&db2);
  ASSERT_EQ(reader2.readString(withNul), Acad::eOk);
  AcDbLayerTablePointer t2(&db2, AcDb::kForRead);
  EXPECT_TRUE(t2->has(L"N_X"));
  EXPECT_TRUE(t2->has(L"N_Y"));
  EXPECT_EQ(reader2.notes().size(), 2u);
}

// A text's alignment is read under its subclass however the writer padded the subclass markers.
TEST(DxfText, AlignmentIsReadUnderSubclassMarkersWithBlanksAroundThem) {
  for (const char* marker : {"AcDbText", "  AcDbText\t", "AcDbText  "}) {
    SCOPED_TRACE(marker);
    const std::string dxf = std::string("0\nSECTION\n2\nENTITIES\n0\nTEXT\n5\n2A\n100\n AcDbEntity\n8\n0\n100\n") +
                            marker + "\n10\n0\n20\n0\n30\n0\n40\n1\n1\nM1\n72\n1\n11\n5\n21\n0\n31\n0\n100\n" + marker +
                            "\n73\n2\n0\nENDSEC\n0\nEOF\n";
    AcDbDatabase db(false);
    CadDxfReader reader(&db);
    ASSERT_EQ(reader.readString(dxf), Acad::eOk);
    AcDbBlockTableRecordPointer ms(db.modelSpaceId(), AcDb::kForRead);
    ASSERT_EQ(ms->entityIds().size(), 1u);
    AcDbObjectPointer<AcDbText> t(ms->entityIds()[0], AcDb::kForRead);
    ASSERT_EQ(t.openStatus(), Acad::eOk);
    EXPECT_EQ(t->horizontalMode(), AcDb::kTextCenter);
    EXPECT_EQ(t->verticalMode(), AcDb::kTextVertMid);
  }
}
