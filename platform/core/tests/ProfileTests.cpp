#include "TestFolder.h"
#include "TestPaths.h"

#include <vector>

namespace {

std::wstring Get(LPCWSTR section, LPCWSTR key, LPCWSTR file, LPCWSTR def = L"") {
  wchar_t buf[256];
  DWORD n = GetPrivateProfileStringW(section, key, def, buf, 256, file);
  // n is the count of characters copied, not counting the closing NUL.
  return std::wstring(buf, n);
}

std::vector<std::wstring> GetList(LPCWSTR section, LPCWSTR file, DWORD size = 256) {
  std::vector<wchar_t> buf(size);
  GetPrivateProfileStringW(section, nullptr, L"", buf.data(), size, file);
  std::vector<std::wstring> items;
  // The walk stops at the first empty entry, which is the second NUL that ends the list.
  for (const wchar_t* p = buf.data(); *p; p += wcslen(p) + 1) items.push_back(p);
  return items;
}

}  // namespace

using Profile = TestFolder;

TEST_F(Profile, ReadsWithWindowsRules) {
  Write(OnC("a.ini"),
        "; comment\r\n[Main]\r\n  Name =  \"  quoted \" \r\nsingle='x'\r\nhalf=\"open\r\nName=second\r\n"
        "[main]\r\nOther=1\r\n[Empty]\r\n[\xD6\xD0\xCE\xC4]\r\n\xBC\xFC=\xD6\xB5\r\n");
  // Section and key names match without regard to case. The value is trimmed of outer spaces, then
  // one pair of surrounding quotes is removed, keeping the spaces inside them.
  EXPECT_EQ(L"  quoted ", Get(L"MAIN", L"name", L"C:\\a.ini"));
  EXPECT_EQ(L"x", Get(L"Main", L"single", L"C:\\a.ini"));
  // A quote with no partner is kept as part of the value.
  EXPECT_EQ(L"\"open", Get(L"Main", L"half", L"C:\\a.ini"));
  // Other exists only under the second [main], so the default is returned, with its trailing
  // spaces trimmed.
  EXPECT_EQ(L"dflt", Get(L"Main", L"Other", L"C:\\a.ini", L"dflt  "));
  EXPECT_EQ(L"值", Get(L"中文", L"键", L"C:\\a.ini"));
  EXPECT_EQ(L"d", Get(L"Missing", L"k", L"C:\\none.ini", L"d"));
  // Both Name keys are listed, in the order they appear in the file.
  EXPECT_EQ((std::vector<std::wstring>{L"Name", L"single", L"half", L"Name"}), GetList(L"main", L"C:\\a.ini"));
  EXPECT_TRUE(GetList(L"Empty", L"C:\\a.ini").empty());
  EXPECT_TRUE(GetList(L"Missing", L"C:\\none.ini").empty());
  // Main and main are listed as two sections, even though lookups treat them as one.
  EXPECT_EQ((std::vector<std::wstring>{L"Main", L"main", L"Empty", L"中文"}), GetList(nullptr, L"C:\\a.ini"));
  // The second [main] is never reached: the first section of the name wins.
  EXPECT_EQ(7u, GetPrivateProfileIntW(L"main", L"other", 7, L"C:\\a.ini"));
  Write(OnC("n.ini"), "[N]\nhex=0x10\nneg=-12abc\nword=abc\n");
  EXPECT_EQ(16u, GetPrivateProfileIntW(L"N", L"hex", 7, L"C:\\n.ini"));
  // The leading -12 of -12abc is read and wrapped to UINT. A key with no digits gives 0, not the
  // default, because the key exists.
  EXPECT_EQ(static_cast<UINT>(-12), GetPrivateProfileIntW(L"N", L"neg", 7, L"C:\\n.ini"));
  EXPECT_EQ(0u, GetPrivateProfileIntW(L"N", L"word", 7, L"C:\\n.ini"));
  EXPECT_EQ(7u, GetPrivateProfileIntW(L"main", L"nothing", 7, L"C:\\a.ini"));
}

TEST_F(Profile, LongNumbersWrapAroundIn32Bits) {
  Write(OnC("n.ini"),
        "[N]\nbig=99999999999999999999999\nnegbig=-99999999999999999999999\nmax=4294967295\n"
        "wrap=4294967296\nhex=0xFFFFFFFF\nhexbig=0x123456789\nhexmin=-0x8000000000000000\n"
        "min=-2147483648\n");
  const struct {
    const wchar_t* key;
    UINT value;
  } cases[] = {
      {L"big", 4135583743u}, {L"negbig", 0u - 4135583743u}, {L"max", 0xFFFFFFFFu}, {L"wrap", 0u},
      {L"hex", 0xFFFFFFFFu}, {L"hexbig", 0x23456789u},      {L"hexmin", 0u},       {L"min", 0x80000000u},
  };
  // Values wrap modulo 2^32: 4294967296 becomes 0, and 0x123456789 keeps its low 32 bits,
  // 0x23456789.
  for (const auto& c : cases) EXPECT_EQ(c.value, GetPrivateProfileIntW(L"N", c.key, 7, L"C:\\n.ini")) << c.key;
  // the inputs that once overflowed: every key of every section is read
  const std::string corpus = std::string(KTN_SOURCE_DIR) + "/fuzz/regression/";
  for (const char* file : {"profile/crash-19c239d2d7f88bc69d80fa0b37fddfb3285ebb0b", "profile-crafted/int-overflow.ini",
                           "profile-crafted/hex-neg.ini"}) {
    // Each corpus file is copied to C:\f.ini, and every key of every section is then read as a
    // number; the check is that none of these reads crash.
    Write(OnC("f.ini"), Read(corpus + file));
    for (const std::wstring& section : GetList(nullptr, L"C:\\f.ini", 4096))
      for (const std::wstring& key : GetList(section.c_str(), L"C:\\f.ini", 4096))
        GetPrivateProfileIntW(section.c_str(), key.c_str(), 7, L"C:\\f.ini");
  }
  EXPECT_EQ(0u, GetPrivateProfileIntW(L"S", L"K", 7, L"C:\\f.ini")) << "-0x8000000000000000 wraps to 0";
}

TEST_F(Profile, SectionLinesAsAList) {
  Write(OnC("s.ini"), "[S]\n a = 1 \n;skip\nflag\n[T]\nb=2\n");
  wchar_t buf[64];
  DWORD n = GetPrivateProfileSectionW(L"s", buf, 64, L"C:\\s.ini");
  // n = 9 counts "a=1", "flag" and a NUL after each, but not the list's final NUL, which sits at
  // buf[n]. The spaces around = are trimmed, and the comment line is skipped.
  EXPECT_EQ(std::wstring(L"a=1\0flag\0", 9), std::wstring(buf, n));
  EXPECT_EQ(0, buf[n]);
  EXPECT_EQ(0u, GetPrivateProfileSectionW(L"none", buf, 64, L"C:\\s.ini"));
}

TEST_F(Profile, CutsValuesAndListsThatDoNotFit) {
  Write(OnC("a.ini"), "[S]\nlongkey=abcdefgh\nk2=v\n");
  wchar_t buf[8];
  // A buffer of 5 holds 4 characters plus the NUL, and the return value is 4.
  EXPECT_EQ(4u, GetPrivateProfileStringW(L"S", L"longkey", L"", buf, 5, L"C:\\a.ini"));
  EXPECT_STREQ(L"abcd", buf);
  // A list that does not fit still ends with two NULs.
  EXPECT_EQ(6u, GetPrivateProfileStringW(L"S", nullptr, L"", buf, 8, L"C:\\a.ini"));
  EXPECT_EQ(0, wmemcmp(buf, L"longke\0\0", 8));
}

TEST_F(Profile, WritesKeepTheRestAndDelete) {
  Write(OnC("a.ini"), "; top\r\n[A]\r\nKey=1\r\n\r\n[B]\r\nx=2\r\n");
  // The value is replaced in place, and the key keeps its spelling Key and its section A.
  EXPECT_TRUE(WritePrivateProfileStringW(L"a", L"KEY", L"新值", L"C:\\a.ini"));
  EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"added", L"3", L"C:\\a.ini"));
  // A new section is added at the end of the file after a blank line.
  EXPECT_TRUE(WritePrivateProfileStringW(L"C", L"k", L"v", L"C:\\a.ini"));
  EXPECT_EQ("; top\r\n[A]\r\nKey=\xD0\xC2\xD6\xB5\r\nadded=3\r\n\r\n[B]\r\nx=2\r\n\r\n[C]\r\nk=v\r\n",
            Read(OnC("a.ini")));
  EXPECT_TRUE(WritePrivateProfileStringW(L"A", L"key", nullptr, L"C:\\a.ini"));
  // A null key deletes the whole section.
  EXPECT_TRUE(WritePrivateProfileStringW(L"b", nullptr, nullptr, L"C:\\a.ini"));
  EXPECT_EQ("; top\r\n[A]\r\nadded=3\r\n\r\n[C]\r\nk=v\r\n", Read(OnC("a.ini")));
  // Deleting what is not there changes nothing and creates no file.
  EXPECT_TRUE(WritePrivateProfileStringW(L"Z", L"k", nullptr, L"C:\\new.ini"));
  EXPECT_FALSE(Exists(OnC("new.ini")));
  // A null section is refused.
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, L"C:\\a.ini"));
  // No folder, or a read-only file: refused, nothing changed.
  EXPECT_FALSE(WritePrivateProfileStringW(L"A", L"k", L"v", L"C:\\nofolder\\a.ini"));
  EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
  SetFileAttributesW(L"C:\\a.ini", FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(WritePrivateProfileStringW(L"A", L"k", L"v", L"C:\\a.ini"));
  EXPECT_EQ(ERROR_ACCESS_DENIED, GetLastError());
  EXPECT_EQ("; top\r\n[A]\r\nadded=3\r\n\r\n[C]\r\nk=v\r\n", Read(OnC("a.ini")));
}

TEST_F(Profile, Utf16FilesStayUtf16AndUtf8IsRead) {
  // The file starts with the UTF-16 little-endian byte order mark and holds 10 characters, so 2 +
  // 20 = 22 bytes. The write keeps UTF-16 and adds "n=", one character and CRLF, 10 bytes in all,
  // which makes 32.
  Write(OnC("w.ini"), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x99\x58\r\0\n\0", 22));
  EXPECT_EQ(L"墙", Get(L"S", L"k", L"C:\\w.ini"));
  EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"n", L"体", L"C:\\w.ini"));
  EXPECT_EQ(std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x99\x58\r\0\n\0n\0=\0\x53\x4F\r\0\n\0", 32),
            Read(OnC("w.ini")));
  // A file without a byte order mark is read as UTF-8.
  Write(OnC("u.ini"), "[S]\nk=\xE5\xA2\x99\xE4\xBD\x93\n");
  EXPECT_EQ(L"墙体", Get(L"S", L"k", L"C:\\u.ini"));
}
