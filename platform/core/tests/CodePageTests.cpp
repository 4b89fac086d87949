/*
 * Checks the text conversions between wide strings and the ANSI code page, UTF-8 and UTF-16, the
 * recognition of a file's encoding from its bytes, and the Win32-style conversion calls. Each test
 * compares converted output with fixed byte strings, so those bytes are the rule the converters
 * must keep in both directions.
 */
#include <win/Platform.h>

#include <gtest/gtest.h>

namespace {
// "中文" in GBK and UTF-8.
const std::string kGbk = "\xD6\xD0\xCE\xC4";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
}  // namespace

TEST(CodePageTest, AnsiIsGbk) {
  // The process ANSI code page must be 936, the GBK page, or every ANSI byte expectation below
  // would fail.
  EXPECT_EQ(GetACP(), 936u);
  EXPECT_EQ(CodePage::ToAnsi(L"中文"), kGbk);
  EXPECT_EQ(CodePage::FromAnsi(kGbk), L"中文");
  EXPECT_EQ(CodePage::ToAnsi(L"abc"), "abc");
  // Text GBK cannot hold becomes '?', as the Windows conversion does.
  EXPECT_EQ(CodePage::ToAnsi(L"a\U0001F600b"), "a?b");
  // A lead byte without its trail byte, and a byte GBK never uses.
  EXPECT_EQ(CodePage::FromAnsi("a\xD6"), L"a?");
  // A byte GBK never uses becomes one '?' and the next byte still decodes; the literal is split so
  // that "b" is not read as part of the hex escape.
  EXPECT_EQ(CodePage::FromAnsi("\xFF"
                               "b"),
            L"?b");
}

TEST(CodePageTest, AnsiTextsMixingAsciiAndChineseConvertBothWays) {
  struct Case {
    std::wstring text;
    std::string gbk;
  };
  // The cases mix empty text, pure ASCII, an embedded NUL (built with explicit lengths so it is
  // not cut off), Chinese at either end and DEL (0x7F), so each direction crosses from ASCII runs
  // into converted runs.
  const Case cases[] = {
      {L"", ""},
      {L"WALL-240", "WALL-240"},
      {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
      {L"中文abc", kGbk + "abc"},
      {L"ab中文c\x7F", "ab" + kGbk + "c\x7F"},
      {L"ab\x20AC", "ab\x80"},  // the first byte past ASCII goes to the converter
  };
  // Every case is checked both ways, so a conversion that loses or adds bytes in either direction
  // fails.
  for (const Case& c : cases) {
    EXPECT_EQ(CodePage::ToAnsi(c.text), c.gbk);
    EXPECT_EQ(CodePage::FromAnsi(c.gbk), c.text);
  }
  // What cannot be converted after a run of ASCII still becomes '?'.
  EXPECT_EQ(CodePage::ToAnsi(L"ab\U0001F600"), "ab?");
  EXPECT_EQ(CodePage::FromAnsi("ab\xFF"), L"ab?");
}

TEST(CodePageTest, Utf8AndUtf16RoundTrip) {
  std::wstring text = L"墙体 Wall \U0001F600";
  EXPECT_EQ(CodePage::FromUtf8(CodePage::ToUtf8(text)), text);
  EXPECT_EQ(CodePage::FromUtf16(CodePage::ToUtf16(text)), text);
  // A character past U+FFFF takes two UTF-16 units, a surrogate pair.
  EXPECT_EQ(CodePage::ToUtf16(L"\U0001F600").size(), 2u);
  EXPECT_TRUE(CodePage::IsValidUtf8(kUtf8));
  EXPECT_FALSE(CodePage::IsValidUtf8(kGbk));
  // A bad UTF-8 byte decodes to U+FFFD rather than the '?' of the ANSI path; the literal is split
  // to end the hex escape.
  EXPECT_EQ(CodePage::FromUtf8("a\xFF"
                               "b"),
            L"a\xFFFD"
            L"b");
}

TEST(CodePageTest, DecodeTextRecognisesEachFileForm) {
  struct Case {
    std::string bytes;
    CodePage::TextEncoding encoding;
  };
  // ANSI and plain UTF-8 carry no marker, so DecodeText must tell them apart from the bytes alone;
  // the other three begin with a byte-order mark.
  const Case cases[] = {
      {kGbk, CodePage::TextEncoding::Ansi},
      {kUtf8, CodePage::TextEncoding::Utf8},
      {"\xEF\xBB\xBF" + kUtf8, CodePage::TextEncoding::Utf8Bom},
      {std::string("\xFF\xFE\x2D\x4E\x87\x65", 6), CodePage::TextEncoding::Utf16Le},
      {std::string("\xFE\xFF\x4E\x2D\x65\x87", 6), CodePage::TextEncoding::Utf16Be},
  };
  for (const auto& c : cases) {
    CodePage::TextEncoding found;
    EXPECT_EQ(CodePage::DecodeText(c.bytes, &found), L"中文");
    EXPECT_EQ(found, c.encoding);
    // EncodeText must write the marker back, so decoding and encoding give back the exact bytes.
    EXPECT_EQ(CodePage::EncodeText(L"中文", c.encoding), c.bytes);
  }
}

TEST(CodePageTest, Win32ConversionCalls) {
  wchar_t wide[16];
  // A length of -1 reads up to the NUL and counts it in the result.
  int n = MultiByteToWideChar(CP_ACP, 0, kGbk.c_str(), -1, wide, 16);
  EXPECT_EQ(n, 3);  // two characters and the NUL
  EXPECT_STREQ(wide, L"中文");
  // With no buffer the call only reports the size needed, NUL included.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, kUtf8.c_str(), -1, nullptr, 0), 3);
  // MB_ERR_INVALID_CHARS makes the GBK bytes, which are not valid UTF-8, fail with 0 instead of
  // being replaced.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, kGbk.c_str(), -1, wide, 16), 0);
  // A one-unit buffer cannot hold three units: the call returns 0 and sets
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kGbk.c_str(), -1, wide, 1), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  char narrow[16] = {};
  n = WideCharToMultiByte(CP_ACP, 0, L"中文", -1, narrow, 16, nullptr, nullptr);
  // Five bytes: two for each GBK character and one for the NUL.
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::string(narrow), kGbk);
  // UTF-16 (code page 1200) is little-endian, characters past U+FFFF as pairs.
  n = WideCharToMultiByte(1200, 0, L"中\U0001F600", -1, narrow, 16, nullptr, nullptr);
  // Eight bytes: two for the first character, four for the surrogate pair and two for the wide
  // NUL.
  EXPECT_EQ(std::string(narrow, n), std::string("\x2D\x4E\x3D\xD8\x00\xDE\0\0", 8));
  // CW2A and CA2W wrap the same conversions; CA2W without a code page uses the ANSI page.
  EXPECT_EQ(std::string(CW2A(L"中文", CP_UTF8)), kUtf8);
  EXPECT_EQ(std::wstring(CA2W(kGbk.c_str())), L"中文");
}
