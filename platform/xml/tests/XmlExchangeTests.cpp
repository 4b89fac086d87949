/*
 * Checks the XML property exchange end to end. Each test makes a CXTPPropExchangeXMLNode for
 * reading (TRUE) or writing (FALSE) under a root name. It loads or prepares the node and calls
 * OnBeforeExchange before any value is exchanged. Values are then moved with PX_String, either
 * directly or through sections and enumerators. The fixture gives each test a fresh scratch folder
 * and removes it afterwards. Reads are checked from attributes in compact mode and from element
 * text in expanded mode, with escapes, encodings, refused files and large files covered.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <win/LargePageArena.h>
#include <xml/XTPPropExchangeSection.h>
#include <xml/XTPPropExchangeXMLNode.h>

#include "TestFiles.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

using ktntest::ReadAll;
using ktntest::WriteAll;

class XmlExchangeTest : public ::testing::Test {
 protected:
  // remove_all clears anything already in the folder, so each test starts from an empty one.
  void SetUp() override {
    dir = ktntest::ScratchPath("ktn-xml");
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Turns a file name inside the scratch folder into the CString path the exchange API takes.
  CString Path(const char* name) const { return CString((dir / name).string().c_str()); }

  // Loads XML text written as UTF-8 bytes into a reading root node.
  static bool Load(CXTPPropExchangeXMLNode& px, const std::string& utf8) {
    // When parsing fails, the && skips OnBeforeExchange and Load returns false.
    return px.LoadFromString(CString(utf8.c_str())) && px.OnBeforeExchange();
  }

  fs::path dir;
};

// The written layout is read by other programs, so it is fixed byte for byte.
TEST_F(XmlExchangeTest, WritesTheCatalogueLayoutByteForByte) {
  CXTPPropExchangeXMLNode px(FALSE, nullptr, L"SettingInfo");
  ASSERT_TRUE(px.OnBeforeExchange());
  // Compact mode stores named values as attributes of the current element rather than as child
  // elements.
  px.SetCompactMode(TRUE);
  // The values mix Chinese, a backslash path and XML special characters, so the fixed file covers
  // both backslash escaping and XML escaping.
  CString name = L"顶部工具条", path = L"C:\\Kestran\\", note = L"a & b <c> \"d\"";
  PX_String(&px, L"Name", name);
  PX_String(&px, L"Path", path);
  PX_String(&px, L"Note", note);
  {
    CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"Item"));
    // GetPosition is given the number of records written below, two, and the loop also stops if
    // pos runs out.
    POSITION pos = pEnum->GetPosition(2);
    const wchar_t* names[] = {L"墙", L""};
    const wchar_t* texts[] = {L"第一行\n第二行\t制表\r", L"x"};
    for (int i = 0; i < 2 && pos; ++i) {
      CXTPPropExchangeSection sec(pEnum->GetNext(pos));
      CString n = names[i], t = texts[i];
      PX_String(sec, L"Name", n);
      PX_String(sec, L"Text", t);
    }
  }
  {
    CXTPPropExchangeSection brief(px.GetSection(L"Brief"));
    CString text = L"说明 & <简介> \"引号\"";
    // A null name exchanges the text of the section's own element rather than an attribute.
    PX_String(brief, nullptr, text);
  }
  {
    CXTPPropExchangeSection group(px.GetSection(L"Group"));
    CString g = L"g";
    PX_String(group, L"Name", g);
    CXTPPropExchangeEnumeratorPtr pEnum(group->GetEnumerator(L"Item"));
    POSITION pos = pEnum->GetPosition();
    CXTPPropExchangeSection item(pEnum->GetNext(pos));
    CString n = L"内部";
    PX_String(item, L"Name", n);
    // This section is opened without any value written to it.
    CXTPPropExchangeSection empty(group->GetSection(L"Empty"));
  }
  ASSERT_TRUE(px.SaveToFile(Path("out.xml")));
  // The expected bytes live in the source tree under KTN_SOURCE_DIR.
  EXPECT_EQ(ReadAll(dir / "out.xml"), ReadAll(fs::path(KTN_SOURCE_DIR) / "platform/xml/tests/data/written.xml"));
  // GetXML with its default argument must give the same text as the saved file, line breaks
  // included.
  EXPECT_EQ(px.GetXML(), CString(ReadAll(dir / "out.xml").c_str()));
}

TEST_F(XmlExchangeTest, ReadsBackWhatItWrote) {
  // The values include an empty string and a literal backslash followed by n, which must come back
  // as those two characters and not as a line feed.
  const CString values[] = {L"C:\\Kestran\\",
                            L"第一行\n第二行",
                            L"\t缩进\r\n",
                            L"\\n is not a line feed",
                            L"a&b<c>\"d\"'e'",
                            L"  blanks  ",
                            L""};
  CXTPPropExchangeXMLNode out(FALSE, nullptr, L"SettingInfo");
  ASSERT_TRUE(out.OnBeforeExchange());
  out.SetCompactMode(TRUE);
  {
    CXTPPropExchangeEnumeratorPtr pEnum(out.GetEnumerator(L"V"));
    POSITION pos = pEnum->GetPosition();
    // Each value is written twice, as an attribute and as the text of a child element, so both
    // ways of storing it are read back.
    for (CString v : values) {
      CXTPPropExchangeSection sec(pEnum->GetNext(pos));
      PX_String(sec, L"Attr", v);
      CXTPPropExchangeSection text(sec->GetSection(L"Text"));
      PX_String(text, nullptr, v);
    }
  }
  ASSERT_TRUE(out.SaveToFile(Path("round.xml")));

  CXTPPropExchangeXMLNode in(TRUE, nullptr, L"SettingInfo");
  ASSERT_TRUE(in.LoadFromFile(Path("round.xml")));
  ASSERT_TRUE(in.OnBeforeExchange());
  in.SetCompactMode(TRUE);
  CXTPPropExchangeEnumeratorPtr pEnum(in.GetEnumerator(L"V"));
  POSITION pos = pEnum->GetPosition();
  size_t i = 0;
  while (pos) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    ASSERT_LT(i, std::size(values));
    // text starts as "untouched", so a read that returns without setting it shows up as a
    // mismatch.
    CString attr, text = L"untouched";
    EXPECT_TRUE(PX_String(sec, L"Attr", attr));
    CXTPPropExchangeSection t(sec->GetSection(L"Text"));
    EXPECT_TRUE(PX_String(t, nullptr, text));
    EXPECT_EQ(attr, values[i]) << i;
    EXPECT_EQ(text, values[i]) << i;
    ++i;
  }
  // The count catches records that were lost as well as extra ones.
  EXPECT_EQ(i, std::size(values));
}

TEST_F(XmlExchangeTest, UnescapesHandWrittenValues) {
  struct Case {
    const char* stored;
    const wchar_t* read;
  } cases[] = {
      {"plain", L"plain"},
      {"a\\nb", L"a\nb"},
      {"a\\\\nb", L"a\\nb"},     // a pair is one backslash, the n stays
      {"a\\\\\\nb", L"a\\\nb"},  // pair, then a line feed
      {"tab\\tend\\r", L"tab\tend\r"},
      {"C:\\\\dir\\\\", L"C:\\dir\\"},
      {"single\\q", L"single\\q"},  // unknown escapes stay
      {"trailing\\", L"trailing\\"},
      // Backslashes inside and at the end of long runs of ASCII.
      {"D:\\\\projects\\\\x", L"D:\\projects\\x"},
      {"工程abcdefgh\\tabcdefg\\", L"工程abcdefgh\tabcdefg\\"},
  };
  for (const Case& c : cases) {
    CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
    // The stored bytes go into both attribute A and the text of element E, and both must unescape
    // to the same reading.
    ASSERT_TRUE(Load(px, std::string("<R A=\"") + c.stored + "\"><E>" + c.stored + "</E></R>")) << c.stored;
    px.SetCompactMode(TRUE);
    CString a, e;
    EXPECT_TRUE(PX_String(&px, L"A", a));
    CXTPPropExchangeSection sec(px.GetSection(L"E"));
    PX_String(sec, nullptr, e);
    EXPECT_EQ(a, CString(c.read)) << c.stored;
    EXPECT_EQ(e, CString(c.read)) << c.stored;
  }
}

TEST_F(XmlExchangeTest, MissingValuesAndSections) {
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  // The Blank element holds a space, CR LF and a space. The parser's end-of-line handling turns
  // the CR LF into one line feed, which is why " \n " is expected.
  ASSERT_TRUE(Load(px, "<R Name=\"n\" Empty=\"\">\n\t<Text>  kept\n  as is </Text>\n\t<Blank> \r\n </Blank>\n</R>"));
  px.SetCompactMode(TRUE);

  CString v = L"old";
  // A failed read leaves the variable unchanged.
  EXPECT_FALSE(PX_String(&px, L"name", v)) << "names are case-sensitive";
  EXPECT_EQ(v, L"old");
  EXPECT_FALSE(PX_String(&px, L"Text", v)) << "a child element is not an attribute";
  EXPECT_EQ(v, L"old");
  EXPECT_TRUE(PX_String(&px, L"Empty", v));
  EXPECT_EQ(v, L"");
  v = L"old";
  // On a miss the default is assigned, but the call still returns FALSE.
  EXPECT_FALSE(PX_String(&px, L"Missing", v, L"dflt"));
  EXPECT_EQ(v, L"dflt");

  CXTPPropExchangeSection text(px.GetSection(L"Text"));
  EXPECT_TRUE(PX_String(text, nullptr, v));
  EXPECT_EQ(v, L"  kept\n  as is ");

  CXTPPropExchangeSection blank(px.GetSection(L"Blank"));
  EXPECT_TRUE(PX_String(blank, nullptr, v));
  EXPECT_EQ(v, L" \n ") << "blank text is a value too";

  EXPECT_TRUE(px.IsSectionExists(L"Text"));
  EXPECT_FALSE(px.IsSectionExists(L"Name"));
  // GetSection on a missing name still gives a section. Its text reads as empty, its attributes
  // fail and its enumerator has no first position.
  CXTPPropExchangeSection missing(px.GetSection(L"Name"));
  v = L"old";
  EXPECT_TRUE(PX_String(missing, nullptr, v)) << "a missing element reads as empty text";
  EXPECT_EQ(v, L"");
  EXPECT_FALSE(PX_String(missing, L"Attr", v));
  CXTPPropExchangeEnumeratorPtr none(missing->GetEnumerator(L"X"));
  EXPECT_EQ(none->GetPosition(), nullptr);
}

TEST_F(XmlExchangeTest, ListsAreDirectChildrenInDocumentOrder) {
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  ASSERT_TRUE(Load(px,
                   "<R><I N=\"1\"/><Other><I N=\"deep\"/></Other><I N=\"2\"><I N=\"nested\"/></I>"
                   "<!-- note --><I N=\"3\"/></R>"));
  px.SetCompactMode(TRUE);
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"I"));
  CString seen;
  for (POSITION pos = pEnum->GetPosition(); pos;) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    CString n;
    PX_String(sec, L"N", n);
    seen += n + L",";
  }
  EXPECT_EQ(seen, L"1,2,3,");
}

TEST_F(XmlExchangeTest, ListRecordsReadOnlyTheirOwnValues) {
  // Records of one list with other values, in another order or missing:
  // each reads only what its own element holds, also when the caller holds
  // two records at once or keeps one after the list has ended.
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  ASSERT_TRUE(Load(px, "<R><I N=\"1\" M=\"a\"/><I M=\"b\"/><I M=\"c\" N=\"3\"/><I N=\"4\">t4</I></R>"));
  px.SetCompactMode(TRUE);
  CString seen;
  {
    CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"I"));
    for (POSITION pos = pEnum->GetPosition(); pos;) {
      CXTPPropExchangeSection sec(pEnum->GetNext(pos));
      // A dash marks a value the record does not hold.
      CString n = L"-", m = L"-";
      PX_String(sec, L"M", m);
      PX_String(sec, L"N", n);
      seen += n + m + L",";
      // Turning compact mode off here must not reach the next record, which is still read from
      // attributes.
      sec->SetCompactMode(FALSE);  // a record's own setting, not the next one's
    }
  }
  // Worked through: record 2 has no N, giving "-b", and record 4 has no M, giving "4-"; its text
  // t4 is not an attribute.
  EXPECT_EQ(seen, L"1a,-b,3c,4-,");

  std::unique_ptr<CXTPPropExchangeSection> kept;
  {
    CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"I"));
    POSITION pos = pEnum->GetPosition();
    CXTPPropExchangeSection first(pEnum->GetNext(pos));
    CXTPPropExchangeSection second(pEnum->GetNext(pos));
    // The third record is kept past the enumerator's scope and read after it.
    kept = std::make_unique<CXTPPropExchangeSection>(pEnum->GetNext(pos));
    CString v;
    EXPECT_TRUE(PX_String(first, L"M", v));
    EXPECT_EQ(v, L"a");
    EXPECT_TRUE(PX_String(second, L"M", v));
    EXPECT_EQ(v, L"b");
    EXPECT_FALSE(PX_String(second, L"N", v));
  }
  CString v;
  EXPECT_TRUE(PX_String(*kept, L"N", v));
  EXPECT_EQ(v, L"3");
  kept.reset();

  // Writing: every record is a new element, whether or not the caller
  // ended the one before.
  CXTPPropExchangeXMLNode out(FALSE, nullptr, L"R");
  ASSERT_TRUE(out.OnBeforeExchange());
  out.SetCompactMode(TRUE);
  {
    CXTPPropExchangeEnumeratorPtr pEnum(out.GetEnumerator(L"I"));
    // The first record is held open while two more are written, and is filled in last. The
    // expected text shows its element still comes first, so each element is placed when GetNext
    // returns it.
    POSITION pos = pEnum->GetPosition(3);
    CXTPPropExchangeSection held(pEnum->GetNext(pos));
    for (const wchar_t* name : {L"x", L"y"}) {
      CXTPPropExchangeSection sec(pEnum->GetNext(pos));
      CString n = name;
      PX_String(sec, L"N", n);
    }
    CString n = L"first";
    PX_String(held, L"N", n);
  }
  // GetXML(FALSE) gives the unformatted text: no line breaks or tabs, and the root carries
  // CompactMode="1".
  EXPECT_EQ(out.GetXML(FALSE),
            L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><R CompactMode=\"1\"><I N=\"first\"/><I N=\"x\"/>"
            L"<I N=\"y\"/></R>");
}

TEST_F(XmlExchangeTest, ExpandedModeKeepsValuesInChildElements) {
  CXTPPropExchangeXMLNode out(FALSE, nullptr, L"R");
  ASSERT_TRUE(out.OnBeforeExchange());
  CString v = L"值\\";
  // Without compact mode the value becomes the text of a Key child, with its backslash doubled.
  PX_String(&out, L"Key", v);
  EXPECT_EQ(out.GetXML(FALSE), L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><R CompactMode=\"1\"><Key>值\\\\</Key></R>");

  CXTPPropExchangeXMLNode in(TRUE, nullptr, L"R");
  ASSERT_TRUE(Load(in, "<R Key=\"attr\"><Key>elem</Key></R>"));
  CString r;
  // In expanded mode the element's text is read, not the attribute of the same name.
  EXPECT_TRUE(PX_String(&in, L"Key", r));
  EXPECT_EQ(r, L"elem");
  in.SetCompactMode(TRUE);
  EXPECT_TRUE(PX_String(&in, L"Key", r));
  EXPECT_EQ(r, L"attr");
}

TEST_F(XmlExchangeTest, RefusesWhatItCannotTrust) {
  // Each file is refused for a different reason: a tag that is not closed, an external entity, a
  // path that is a folder, or a missing file.
  WriteAll(dir / "broken.xml", "<R><unclosed></R>");
  WriteAll(dir / "other.xml", "<?xml version=\"1.0\"?><UpdateInfo/>");
  WriteAll(dir / "entity.xml",
           "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><R A=\"&x;\"/>");
  WriteAll(dir / "big.xml", "<R A=\"" + std::string(4096, 'x') + "\"/>");
  fs::create_directories(dir / "folder.xml");

  struct Case {
    const char* file;
    bool loads;
  } cases[] = {{"missing.xml", false}, {"folder.xml", false}, {"broken.xml", false},
               {"entity.xml", false},  {"other.xml", true},   {"big.xml", true}};
  for (const Case& c : cases) {
    CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
    EXPECT_EQ(px.LoadFromFile(Path(c.file)) != FALSE, c.loads) << c.file;
    if (!c.loads) {
      // After a failed load, OnBeforeExchange must fail as well.
      EXPECT_FALSE(px.OnBeforeExchange()) << c.file;
    }
  }

  CXTPPropExchangeXMLNode wrongRoot(TRUE, nullptr, L"SettingInfo");
  ASSERT_TRUE(wrongRoot.LoadFromFile(Path("other.xml")));
  EXPECT_FALSE(wrongRoot.OnBeforeExchange());

  const size_t old = CXTPPropExchangeXMLNode::GetMaxFileSize();
  // The limit is process-wide. A failing EXPECT does not return, so the old limit is always
  // restored below.
  CXTPPropExchangeXMLNode::SetMaxFileSize(1024);
  CXTPPropExchangeXMLNode big(TRUE, nullptr, L"R");
  // big.xml is over 4096 bytes, above the 1024-byte limit set here, though it loads under the
  // default.
  EXPECT_FALSE(big.LoadFromFile(Path("big.xml")));
  CXTPPropExchangeXMLNode::SetMaxFileSize(old);
}

TEST_F(XmlExchangeTest, ReadsChineseCodePageAndBackslashPaths) {
  // "<R Name="墙体"/>" in GBK, as a hand-edited catalogue may be saved.
  WriteAll(dir / "gbk.xml", "<?xml version=\"1.0\" encoding=\"GB2312\"?><R Name=\"\xC7\xBD\xCC\xE5\"/>");
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  // The path is joined with a backslash separator, and the load must still find the file.
  CString p = CString(dir.string().c_str()) + L"\\gbk.xml";
  ASSERT_TRUE(px.LoadFromFile(p));
  ASSERT_TRUE(px.OnBeforeExchange());
  px.SetCompactMode(TRUE);
  CString name;
  EXPECT_TRUE(PX_String(&px, L"Name", name));
  EXPECT_EQ(name, L"墙体");
}

// Files of any size are read whole, small ones and those of many pages alike, in UTF-8 and in
// the Chinese code page: every record, the last one included, with its value. The values read
// stay whole once the document is gone (a large document's are kept in large pages of their
// own, which go with the last of them).
TEST_F(XmlExchangeTest, ReadsEveryRecordOfSmallAndLargeFiles) {
  struct Case {
    const char* file;
    int records;
    bool gbk;
  } cases[] = {{"one.xml", 1, false},
               {"small.xml", 200, false},
               {"large.xml", 5000, false},
               {"large-gbk.xml", 5000, true},
               {"huge.xml", 30000, false},
               {"huge-gbk.xml", 30000, true}};
  // The count of arena runs before any file is read is the baseline that every case returns to.
  const size_t runsBefore = CLargePageArena::RunsHeld();
  for (const Case& c : cases) {
    // GBK files declare their encoding. UTF-8 files have no declaration. Lines end with CR LF in
    // both.
    std::string text = c.gbk ? "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<R>\r\n" : "<R>\r\n";
    for (int i = 0; i < c.records; ++i)
      // "墙体" in GBK or in UTF-8, and a value with an escape
      text += "\t<Item Name=\"" + std::string(c.gbk ? "\xC7\xBD\xCC\xE5" : "\xE5\xA2\x99\xE4\xBD\x93") +
              std::to_string(i) + " 300*600\" Note=\"a\\nb\" Width=\"0.25\"/>\r\n";
    text += "</R>\r\n";
    WriteAll(dir / c.file, text);
    std::vector<CString> names, notes;
    {
      CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
      ASSERT_TRUE(px.LoadFromFile(Path(c.file))) << c.file;
      ASSERT_TRUE(px.OnBeforeExchange()) << c.file;
      px.SetCompactMode(TRUE);
      CXTPPropExchangeEnumeratorPtr items(px.GetEnumerator(L"Item"));
      for (POSITION pos = items->GetPosition(); pos;) {
        CXTPPropExchangeSection item(items->GetNext(pos));
        names.emplace_back();
        notes.emplace_back();
        EXPECT_TRUE(PX_String(item, L"Name", names.back())) << c.file;
        EXPECT_TRUE(PX_String(item, L"Note", notes.back())) << c.file;
      }
    }
    ASSERT_EQ(names.size(), static_cast<size_t>(c.records)) << c.file;
    for (int i = 0; i < c.records; ++i) {
      // For example, record 7 must read as 墙体7 followed by " 300*600".
      ASSERT_EQ(names[i], CString(L"墙体") + CString(std::to_wstring(i)) + L" 300*600") << c.file;
      ASSERT_EQ(notes[i], L"a\nb") << c.file;
    }
    // Only the 30000-record files are expected to hold arena runs, and only where the arena serves
    // at all.
    if (c.records == 30000 && CLargePageArena::Serves()) {
      EXPECT_GT(CLargePageArena::RunsHeld(), runsBefore) << c.file;
    }
    // Clearing names alone is expected to return the held runs to the baseline count.
    names.clear();
    EXPECT_EQ(CLargePageArena::RunsHeld(), runsBefore) << c.file;
  }
}

TEST_F(XmlExchangeTest, DecodesValuesOfEveryMixReadOverAnyEarlierValue) {
  // Values put together from pieces whose reading is known: ASCII, escapes,
  // Chinese, two- and four-byte characters and malformed bytes, in every
  // position relative to the decoder's blocks of bytes.
  const struct {
    const char* bytes;
    const wchar_t* text;
  } pieces[] = {
      {"a", L"a"},
      {"Zq7", L"Zq7"},
      {"0123456789", L"0123456789"},
      {"\\\\", L"\\"},
      {"\\n", L"\n"},
      {"\\t", L"\t"},
      {"\\x", L"\\x"},
      {"墙", L"墙"},
      {"构件", L"构件"},
      {"é", L"é"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},
      {"\xFF", L"\uFFFD"},
      {"\xE5\xA2"
       "a",
       L"\uFFFD\uFFFDa"},
      {"\x80", L"\uFFFD"},
      {" 300*600 ", L" 300*600 "},
  };
  // The pieces are combined into many values below, each made of a random number of them.
  const int kPieces = sizeof pieces / sizeof pieces[0];
  std::vector<std::wstring> expected;
  std::vector<size_t> byteCounts;
  std::string doc = "<R>";
  // A fixed seed makes the 600 values the same on every run.
  unsigned seed = 12345;
  for (int v = 0; v < 600; ++v) {
    seed = seed * 1103515245u + 12345u;
    // Each value has 0 to 23 pieces, so some values are empty.
    const int count = static_cast<int>((seed >> 16) % 24);
    std::string bytes;
    std::wstring text;
    for (int k = 0; k < count; ++k) {
      seed = seed * 1103515245u + 12345u;
      const auto& piece = pieces[(seed >> 16) % kPieces];
      bytes += piece.bytes;
      text += piece.text;
    }
    // Every backslash of the pieces escapes the character after it or
    // stays ("\\x"), so joined pieces read as their readings joined.
    doc += "<V v=\"" + bytes + "\"/>";
    expected.push_back(text);
    // (a value with escapes is measured before they are undone: left out below)
    byteCounts.push_back(bytes.find('\\') == std::string::npos ? bytes.size() : std::string::npos);
  }
  doc += "</R>";
  WriteAll(dir / "mix.xml", doc);
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  ASSERT_TRUE(px.LoadFromFile(Path("mix.xml")));
  ASSERT_TRUE(px.OnBeforeExchange());
  px.SetCompactMode(TRUE);
  // reused is read into on every record, so each read overwrites a value that may be longer or
  // shorter.
  CString reused;  // read over the value before, whatever its length
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"V"));
  size_t index = 0;
  for (POSITION pos = pEnum->GetPosition(); pos; ++index) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    ASSERT_LT(index, expected.size());
    CString fresh;
    ASSERT_TRUE(PX_String(sec, L"v", fresh));
    EXPECT_EQ(fresh.str(), expected[index]) << "value " << index;
    // A value read into a new variable takes the room of its characters,
    // not of its bytes (three to a Chinese character), as long as it is kept.
    if (byteCounts[index] <= 256) {
      // Allocation must not exceed the character count or the inline capacity, whichever is
      // larger.
      EXPECT_LE(fresh.GetAllocLength(), std::max(fresh.GetLength(), CString::kInlineChars)) << "value " << index;
    }
    ASSERT_TRUE(PX_String(sec, L"v", reused));
    EXPECT_EQ(reused.str(), expected[index]) << "value " << index << " read over the one before";
  }
  EXPECT_EQ(index, expected.size());
}

TEST_F(XmlExchangeTest, ReadsValuesInAnyOrderLengthAndScript) {
  // Values are looked up from the one after the last read, so reading out
  // of the written order must wrap round; names need not be ASCII.
  const std::string longValue = [] {
    std::string v;
    // 300 repetitions of two characters give the 600 characters checked below.
    for (int i = 0; i < 300; ++i) v += "墙a";
    return v;
  }();
  WriteAll(dir / "any.xml", "<R A=\"1\" B=\"2\" C=\"3\" 名称=\"墙体\" Long=\"" + longValue + "\" Ascii=\"" +
                                std::string(256, 'x') +
                                "\" Bad=\"a\xFF"
                                "b\xE5\xA2\">"
                                "<列表 值=\"x\"/><列表 值=\"y\"/></R>");
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  ASSERT_TRUE(px.LoadFromFile(Path("any.xml")));
  ASSERT_TRUE(px.OnBeforeExchange());
  px.SetCompactMode(TRUE);
  CString v;
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } reads[] = {{L"C", L"3"}, {L"A", L"1"}, {L"B", L"2"}, {L"C", L"3"}, {L"A", L"1"}, {L"名称", L"墙体"}, {L"B", L"2"}};
  for (const auto& r : reads) {
    EXPECT_TRUE(PX_String(&px, r.name, v)) << r.name;
    EXPECT_EQ(v, CString(r.value)) << r.name;
  }
  EXPECT_FALSE(PX_String(&px, L"D", v));
  // 名 is only a prefix of the name 名称, so it does not match.
  EXPECT_FALSE(PX_String(&px, L"名", v));

  // Longer than a short value, reusing the variable's buffer, and back.
  EXPECT_TRUE(PX_String(&px, L"Long", v));
  EXPECT_EQ(v.GetLength(), 600);
  EXPECT_EQ(v.Left(4), L"墙a墙a");
  EXPECT_TRUE(PX_String(&px, L"Ascii", v));
  EXPECT_EQ(v, CString(L'x', 256));
  EXPECT_TRUE(PX_String(&px, L"A", v));
  EXPECT_EQ(v, L"1");
  // A malformed or cut sequence reads as U+FFFD per byte, never past the value.
  EXPECT_TRUE(PX_String(&px, L"Bad", v));
  // a, one U+FFFD for the stray byte, b, then one U+FFFD for each of the two bytes of the cut
  // sequence.
  EXPECT_EQ(v, L"a\uFFFDb\uFFFD\uFFFD");

  // Element and attribute names need not be ASCII.
  EXPECT_TRUE(px.IsSectionExists(L"列表"));
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"列表"));
  CString seen;
  for (POSITION pos = pEnum->GetPosition(); pos;) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    PX_String(sec, L"值", v);
    seen += v;
  }
  EXPECT_EQ(seen, L"xy");
}

TEST_F(XmlExchangeTest, ValuesForNumbersAsStoredText) {
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  ASSERT_TRUE(Load(px, "<R N=\"0.25\" Tab=\"\\t7\" Wide=\"宽3\"><N>1<b>2</b>3</N><Tab>\\\\x</Tab></R>"));
  std::string buffer = "old";
  // Expanded form: the element's whole text, unescaped.
  const char* text = px.FindPropUtf8(L"N", buffer);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "123");
  text = px.FindPropUtf8(L"Tab", buffer);
  ASSERT_NE(text, nullptr);
  // The element text holds two backslashes and an x, which unescape to one backslash and the x.
  EXPECT_STREQ(text, "\\x");

  px.SetCompactMode(TRUE);
  text = px.FindPropUtf8(L"N", buffer);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "0.25");
  text = px.FindPropUtf8(L"Tab", buffer);
  ASSERT_NE(text, nullptr);
  // The compact attribute's backslash-t escape becomes a real tab before the 7.
  EXPECT_STREQ(text, "\t7");
  text = px.FindPropUtf8(L"Wide", buffer);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "宽3");
  EXPECT_EQ(px.FindPropUtf8(L"Missing", buffer), nullptr);
  // A null name finds nothing and returns null.
  EXPECT_EQ(px.FindPropUtf8(nullptr, buffer), nullptr);

  CXTPPropExchangeXMLNode out(FALSE, nullptr, L"R");
  ASSERT_TRUE(out.OnBeforeExchange());
  // A node that is writing has nothing to read, so the lookup returns null.
  EXPECT_EQ(out.FindPropUtf8(L"CompactMode", buffer), nullptr) << "nothing to read while writing";

  // An exchange of another kind hands out what ExchangeProp reads.
  struct Fixed : CXTPPropExchange {
    Fixed() : CXTPPropExchange(TRUE) {}
    BOOL ExchangeProp(LPCTSTR name, CString& value) override {
      if (CString(name) != L"K") return FALSE;
      value = L"值\t";
      return TRUE;
    }
    CXTPPropExchange* GetSection(LPCTSTR) override { return nullptr; }
    BOOL IsSectionExists(LPCTSTR) override { return FALSE; }
    CXTPPropExchangeEnumerator* GetEnumerator(LPCTSTR) override { return nullptr; }
  } fixed;
  // The base class converts what ExchangeProp gives into UTF-8 in the buffer, tab included.
  text = fixed.FindPropUtf8(L"K", buffer);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "值\t");
  EXPECT_EQ(fixed.FindPropUtf8(L"Other", buffer), nullptr);
  text = "old";
  // A failed FindStoredPropUtf8 also sets text to null.
  EXPECT_FALSE(fixed.FindStoredPropUtf8(L"K", text)) << "no stored text of its own";
  EXPECT_EQ(text, nullptr);
}

TEST_F(XmlExchangeTest, StoredTextOfAValueKeepsItsEscaping) {
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  ASSERT_TRUE(Load(px, "<R N=\"0.25\" Tab=\"\\t7\\\\\" Wide=\"宽3\"><N>1</N></R>"));
  const char* text = "old";
  // In expanded mode FindStoredPropUtf8 answers FALSE and sets text to null.
  EXPECT_FALSE(px.FindStoredPropUtf8(L"N", text)) << "the expanded form keeps values as element text";
  EXPECT_EQ(text, nullptr);

  px.SetCompactMode(TRUE);
  ASSERT_TRUE(px.FindStoredPropUtf8(L"Tab", text));
  ASSERT_NE(text, nullptr);
  // The stored text is returned exactly as in the file, backslash escapes included; UnescapeUtf8
  // undoes them separately.
  EXPECT_STREQ(text, "\\t7\\\\");
  std::string unescaped = text;
  CXTPPropExchange::UnescapeUtf8(unescaped);
  EXPECT_EQ(unescaped, "\t7\\");
  ASSERT_TRUE(px.FindStoredPropUtf8(L"Wide", text));
  EXPECT_STREQ(text, "宽3");
  text = "old";
  // A missing value returns TRUE with a null text, unlike an empty name, which returns FALSE.
  ASSERT_TRUE(px.FindStoredPropUtf8(L"Missing", text)) << "a missing value is an answer";
  EXPECT_EQ(text, nullptr);
  EXPECT_FALSE(px.FindStoredPropUtf8(L"", text));

  CXTPPropExchangeXMLNode out(FALSE, nullptr, L"R");
  ASSERT_TRUE(out.OnBeforeExchange());
  out.SetCompactMode(TRUE);
  EXPECT_FALSE(out.FindStoredPropUtf8(L"CompactMode", text)) << "nothing to read while writing";
}

TEST_F(XmlExchangeTest, SaveReplacesTheFileWholeOrNotAtAll) {
  WriteAll(dir / "cat.xml", "old content");
  CXTPPropExchangeXMLNode px(FALSE, nullptr, L"R");
  ASSERT_TRUE(px.OnBeforeExchange());
  ASSERT_TRUE(px.SaveToFile(Path("cat.xml")));
  // A root without content is saved as the declaration line and a self-closing root line, both
  // ending in CR LF.
  EXPECT_EQ(ReadAll(dir / "cat.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R CompactMode=\"1\"/>\r\n");

  fs::permissions(dir / "cat.xml", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_FALSE(px.SaveToFile(Path("cat.xml"))) << "a read-only file is not replaced";
  fs::permissions(dir / "cat.xml", fs::perms::owner_write, fs::perm_options::add);

  EXPECT_FALSE(px.SaveToFile(Path("no-such-folder/cat.xml")));
  fs::create_directories(dir / "taken");
  // The target is an existing folder, so the save fails.
  EXPECT_FALSE(px.SaveToFile(Path("taken")));
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  // The two entries are cat.xml and the taken folder.
  EXPECT_EQ(files, 2u) << "no temporary file is left behind";

  CXTPPropExchangeXMLNode unprepared(FALSE, nullptr, L"R");
  // Without OnBeforeExchange the save fails and creates no file.
  EXPECT_FALSE(unprepared.SaveToFile(Path("never.xml")));
  EXPECT_FALSE(fs::exists(dir / "never.xml"));
}

}  // namespace
