/*
 * Tests the text-to-number conversions of CatalogXmlUtils, the exchange helpers that read numbers
 * from XML attributes, the bounded error-text formatting, and the CCatalogResult that OpenCatalog
 * returns. The conversion tests pin exact strings and bit patterns, so a saved catalogue writes
 * back unchanged. The locale test switches the process locale and restores it at the end. The
 * OpenCatalog cases run against files written into a temporary folder.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "CatalogTestFolder.h"
#include "CatalogXmlUtils.h"

namespace {

TEST(CatalogXmlUtils, NumbersIgnoreTheLocale) {
  // A locale with a decimal comma must change nothing.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied before the switch because the string setlocale returns may be overwritten by the next
  // call; "C" is used when no name is reported.
  std::string saved = old ? old : "C";
  // If the locale cannot be set, setlocale leaves the current one in place, so skipping here needs
  // no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";

  // Each row gives a text with the int and the double it must read as. Leading blanks and a sign
  // are accepted, and reading stops at the first character that does not fit. So "12abc" gives 12,
  // and "1e3" gives 1 as an int but 1000 as a double. An int past the range, such as 99999999999,
  // is held at 2147483647.
  struct {
    const wchar_t* text;
    int i;
    double d;
  } reads[] = {{L"", 0, 0},          {L"  42", 42, 42},
               {L"-7", -7, -7},      {L"+3", 3, 3},
               {L"12abc", 12, 12},   {L"abc", 0, 0},
               {L"0.25", 0, 0.25},   {L"1e3", 1, 1000},
               {L"\t-0.5", 0, -0.5}, {L"99999999999", 2147483647, 99999999999.0}};
  for (auto& r : reads) {
    EXPECT_EQ(CatalogXmlUtils::ToInt(r.text), r.i) << r.text;
    EXPECT_DOUBLE_EQ(CatalogXmlUtils::ToDouble(r.text), r.d) << r.text;
  }
  // Written values keep six significant digits and drop trailing zeros: 1234567.0 becomes
  // "1.23457e+06" and 0.123456789 becomes "0.123457".
  struct {
    double value;
    const wchar_t* text;
  } writes[] = {{0.25, L"0.25"}, {0.2, L"0.2"}, {0, L"0"}, {1234567.0, L"1.23457e+06"}, {0.123456789, L"0.123457"},
                {-3.5, L"-3.5"}, {100, L"100"}};
  for (auto& w : writes) EXPECT_EQ(CatalogXmlUtils::FromDouble(w.value), CString(w.text)) << w.text;
  EXPECT_EQ(CatalogXmlUtils::FromInt(-12), L"-12");

  // Restored only after all checks, since a failed EXPECT does not leave the test early.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(CatalogXmlUtils, NumbersReadFromACatalogueAsFromText) {
  // Numbers of a record are read straight from the stored text; they must
  // come out exactly as the conversion of the same text as a value.
  const char* stored[] = {"0.25",
                          "0.1",
                          "0.3",
                          "2.675",
                          "123456789012345",
                          "1234567890123456",
                          "0.000001",
                          "3.14159265358979",
                          "-0",
                          "5.",
                          ".5",
                          "-.5e1",
                          "1.5e2",
                          "1E3",
                          " 42",
                          "+-5",
                          "--5",
                          "7x",
                          "",
                          "abc",
                          "99999999999",
                          "-99999999999",
                          "\\t8",
                          "9\\n",
                          "-\\t5",
                          "\\\\5",
                          "5\\\\",
                          "1e\\n5",
                          "1.5\\t",
                          "12345678901234567\\n",
                          "\\x",
                          "1.7976931348623157e309",
                          "0x10",
                          "4.9e-324",
                          "1.23456789012345678901234567890"};
  std::string xml = "<R>";
  for (size_t i = 0; i < sizeof stored / sizeof stored[0]; ++i) xml += "<I V=\"" + std::string(stored[i]) + "\"/>";
  xml += "<I/></R>";
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"R");
  ASSERT_TRUE(px.LoadFromString(CString(xml.c_str())));
  // Must succeed after loading and before compact mode and the enumerator are used.
  ASSERT_TRUE(px.OnBeforeExchange());
  px.SetCompactMode(TRUE);
  CXTPPropExchangeEnumeratorPtr pEnum(px.GetEnumerator(L"I"));
  size_t n = 0;
  for (POSITION pos = pEnum->GetPosition(); pos; ++n) {
    CXTPPropExchangeSection sec(pEnum->GetNext(pos));
    CString text;
    const bool present = PX_String(sec, L"V", text) != FALSE;
    int i = -1;
    double d = -1;
    UINT u = 1;
    CatalogXmlUtils::ExchangeInt(sec, L"V", i);
    CatalogXmlUtils::ExchangeDouble(sec, L"V", d);
    CatalogXmlUtils::ExchangeUInt(sec, L"V", u);
    const char* label = n < sizeof stored / sizeof stored[0] ? stored[n] : "(missing)";
    EXPECT_EQ(present, n < sizeof stored / sizeof stored[0]) << label;
    EXPECT_EQ(i, CatalogXmlUtils::ToInt(text)) << label;
    EXPECT_EQ(u, static_cast<UINT>(CatalogXmlUtils::ToInt(text))) << label;
    // Bit for bit, so that a value saved back is written the same.
    const double expected = CatalogXmlUtils::ToDouble(text);
    // Compared as bytes rather than as doubles because negative and positive zero compare equal as
    // doubles but differ in their bytes, as with "-0".
    EXPECT_EQ(std::memcmp(&d, &expected, sizeof d), 0) << label << ": " << d << " vs " << expected;
  }
  // One more than the array, for the trailing element.
  EXPECT_EQ(n, sizeof stored / sizeof stored[0] + 1);
  // A few anchors, so that both sides cannot be wrong together.
  EXPECT_EQ(CatalogXmlUtils::ToDouble(L"2.675"), 2.675);
  EXPECT_EQ(CatalogXmlUtils::ToDouble(L"-.5e1"), -5.0);
  EXPECT_EQ(CatalogXmlUtils::ToInt(L"\t8"), 8);
  EXPECT_EQ(CatalogXmlUtils::ToDouble(L"+-5"), -5.0);
}

TEST(CatalogXmlUtils, ErrorTextIsCutToTheBuffer) {
  // kErrorTextSize counts the terminator, so the longest text kept is kErrorTextSize - 1
  // characters; the formatted text with 400 repeated characters is longer than that.
  TCHAR buffer[CatalogXmlUtils::kErrorTextSize];
  CString longName(L'长', 400);
  CatalogXmlUtils::SetErrorText(buffer, L"加载文件 %s 出错！", longName.GetString());
  EXPECT_EQ(std::wcslen(buffer), static_cast<size_t>(CatalogXmlUtils::kErrorTextSize - 1));
  // A null buffer is accepted and nothing is written.
  CatalogXmlUtils::SetErrorText(nullptr, L"ignored");
}

TEST(CatalogXmlUtils, OpeningACatalogueTellsWhyItFailed) {
  CatalogTest::TempFolder folder;
  folder.Write("good.xml", CatalogTest::Xml("<SettingInfo CompactMode=\"1\" Name=\"n\"/>"));
  folder.Write("other.xml", CatalogTest::Xml("<UpdateInfo/>"));
  folder.Write("broken.xml", "<SettingInfo");
  struct {
    const char* file;
    CCatalogResult::Kind kind;
    const wchar_t* text;
  } cases[] = {{"good.xml", CCatalogResult::Kind::Ok, L""},
               {"other.xml", CCatalogResult::Kind::WrongRoot, L"root"},
               {"broken.xml", CCatalogResult::Kind::CannotLoad, L"load"},
               {"missing.xml", CCatalogResult::Kind::CannotLoad, L"load"}};
  for (auto& c : cases) {
    CXTPPropExchangeXMLNode px(TRUE, nullptr, L"SettingInfo");
    // The last two arguments are the texts reported for a file that cannot be loaded and for a
    // wrong root element; a success carries empty text.
    const CCatalogResult opened = CatalogXmlUtils::OpenCatalog(px, folder.Path(c.file), L"load", L"root");
    EXPECT_EQ(opened.GetKind(), c.kind) << c.file;
    EXPECT_EQ(opened.GetText(), CString(c.text)) << c.file;
    // Converting the result to bool gives true only for Kind::Ok.
    EXPECT_EQ(static_cast<bool>(opened), c.kind == CCatalogResult::Kind::Ok) << c.file;
  }
  CXTPPropExchangeXMLNode px(TRUE, nullptr, L"SettingInfo");
  // Without a root text, a wrong root reports "OnBeforeExchange false.".
  EXPECT_EQ(CatalogXmlUtils::OpenCatalog(px, folder.Path("other.xml"), L"load").GetText(), L"OnBeforeExchange false.");
}

TEST(CatalogXmlUtils, AResultReportsOnlyAFailureIntoTheBuffer) {
  TCHAR buffer[CatalogXmlUtils::kErrorTextSize] = L"before";
  // A default result is a success: Report returns true and leaves the buffer as it was.
  EXPECT_TRUE(CCatalogResult().Report(buffer));
  EXPECT_STREQ(buffer, L"before");

  // Error formats its text printf-style from the remaining arguments, here 7 for %d.
  const CCatalogResult failed = CCatalogResult::Error(CCatalogResult::Kind::Failed, L"索引 %d 无效", 7);
  EXPECT_FALSE(failed.Report(buffer));
  EXPECT_STREQ(buffer, L"索引 7 无效");
  // With a null buffer, Report still returns false for a failure.
  EXPECT_FALSE(failed.Report(nullptr));

  // Cut exactly as SetErrorText cuts.
  CString longName(L'长', 400);
  // Reference text cut by SetErrorText, compared with what Report writes for the same format and
  // argument.
  TCHAR expected[CatalogXmlUtils::kErrorTextSize];
  CatalogXmlUtils::SetErrorText(expected, L"加载文件 %s 出错！", longName.GetString());
  CCatalogResult::Error(CCatalogResult::Kind::CannotLoad, L"加载文件 %s 出错！", longName.GetString()).Report(buffer);
  EXPECT_STREQ(buffer, expected);
  EXPECT_EQ(std::wcslen(buffer), static_cast<size_t>(CatalogXmlUtils::kErrorTextSize - 1));
}

}  // namespace
