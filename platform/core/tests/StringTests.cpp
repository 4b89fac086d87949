#include <win/Platform.h>

#include <gtest/gtest.h>

#include <clocale>

TEST(CStringTest, ExtractionClampsLikeMfc) {
  CString s(L"D:\\a\\b.c.dwg");
  EXPECT_EQ(s.Left(2), L"D:");
  EXPECT_EQ(s.Right(3), L"dwg");
  EXPECT_EQ(s.Mid(3, 1), L"a");
  EXPECT_EQ(s.Mid(100), L"");
  EXPECT_EQ(s.Mid(-5, 2), L"D:");
  EXPECT_EQ(s.Left(-1), L"");
  EXPECT_EQ(s.Right(100), s);
  EXPECT_EQ(s.Mid(5, 100), L"b.c.dwg");
}

TEST(CStringTest, Searching) {
  CString s(L"墙体-外墙-外墙");
  EXPECT_EQ(s.Find(L'-'), 2);
  EXPECT_EQ(s.Find(L'-', 3), 5);
  EXPECT_EQ(s.Find(L"外墙"), 3);
  EXPECT_EQ(s.Find(L"外墙", 4), 6);
  EXPECT_EQ(s.Find(L"无"), -1);
  EXPECT_EQ(s.Find(L'-', 100), -1);
  EXPECT_EQ(s.ReverseFind(L'-'), 5);
  EXPECT_EQ(s.ReverseFind(L'x'), -1);
  EXPECT_EQ(s.FindOneOf(L"x-"), 2);
}

TEST(CStringTest, ChangingInPlace) {
  CString s(L"  a,b,,c  ");
  EXPECT_EQ(s.Trim(), L"a,b,,c");
  EXPECT_EQ(s.Replace(L",", L";;"), 3);
  EXPECT_EQ(s, L"a;;b;;;;c");
  EXPECT_EQ(s.Replace(L';', L'-'), 6);
  EXPECT_EQ(s.Remove(L'-'), 6);
  EXPECT_EQ(s, L"abc");
  s.Insert(1, L"XY");
  EXPECT_EQ(s, L"aXYbc");
  s.Delete(1, 2);
  EXPECT_EQ(s, L"abc");
  CString t(L"\r\n\tLine \t");
  t.Trim(L"\r\n\t ");
  EXPECT_EQ(t, L"Line");
  CString u(L"xxhixx");
  EXPECT_EQ(u.TrimLeft(L'x'), L"hixx");
  EXPECT_EQ(u.TrimRight(L"x"), L"hi");
}

TEST(CStringTest, CaseFoldsAsciiOnly) {
  CString s(L"Wall墙Ab");
  s.MakeUpper();
  EXPECT_EQ(s, L"WALL墙AB");
  s.MakeLower();
  EXPECT_EQ(s, L"wall墙ab");
  EXPECT_EQ(CString(L"ABC墙").CompareNoCase(L"abc墙"), 0);
  EXPECT_LT(CString(L"abc").CompareNoCase(L"ABD"), 0);
  EXPECT_GT(CString(L"b").Compare(L"a"), 0);
}

TEST(CStringTest, TokenizeSkipsEmptyTokens) {
  CString s(L";a;;b c;");
  int pos = 0;
  std::vector<CString> tokens;
  for (CString t = s.Tokenize(L"; ", pos); pos != -1; t = s.Tokenize(L"; ", pos)) tokens.push_back(t);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], L"a");
  EXPECT_EQ(tokens[1], L"b");
  EXPECT_EQ(tokens[2], L"c");
}

TEST(CStringTest, FormatFollowsTheWideMfcConventions) {
  struct Case {
    CString got;
    const wchar_t* want;
  };
  CString s;
  std::vector<Case> cases;
  s.Format(L"%s=%d", L"墙", 12);
  cases.push_back({s, L"墙=12"});
  s.Format(L"%S|%hs", "narrow", "中文");
  cases.push_back({s, L"narrow|中文"});
  s.Format(L"[%-5s][%5s][%.2s]", L"ab", L"ab", L"abcd");
  cases.push_back({s, L"[ab   ][   ab][ab]"});
  s.Format(L"%c%c", L'墙', L'x');
  cases.push_back({s, L"墙x"});
  s.Format(L"%05.1f %g %e", 3.14159, 0.25, 1.5);
  cases.push_back({s, L"003.1 0.25 1.500000e+00"});
  s.Format(L"%x %X %08lX %u", 255u, 255u, (DWORD)0xABCD, 4000000000u);
  cases.push_back({s, L"ff FF 0000ABCD 4000000000"});
  s.Format(L"%I64d %lld %ld", (long long)1 << 40, -5LL, (LONG)-7);
  cases.push_back({s, L"1099511627776 -5 -7"});
  s.Format(L"100%% %s", static_cast<const wchar_t*>(nullptr));
  cases.push_back({s, L"100% (null)"});
  s.Format(L"%*d|%-*d|", 4, 7, 3, 1);
  cases.push_back({s, L"   7|1  |"});
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CStringTest, FormatIgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  CString s;
  s.Format(L"%g", 0.25);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(s, L"0.25");
}

TEST(CStringTest, FormatGrowsForLongText) {
  CString big(L'x', 10000);
  CString s;
  s.Format(L"<%s>", static_cast<const wchar_t*>(big));
  EXPECT_EQ(s.GetLength(), 10002);
  s.AppendFormat(L"%d", 5);
  EXPECT_EQ(s.Right(2), L">5");
}

TEST(CStringTest, GetBufferAndRelease) {
  CString s(L"abc");
  wchar_t* p = s.GetBuffer(10);
  wcscpy(p, L"hello");
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"hello");
  p = s.GetBuffer(3);
  p[2] = L'L';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, L"heL");
  s.GetBufferSetLength(1);
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"h");
}

TEST(CStringTest, NarrowTextIsUtf8) {
  CString s("墙体 wall");
  EXPECT_EQ(s, L"墙体 wall");
  EXPECT_EQ(s.ToUtf8(), "墙体 wall");
}

TEST(CStringTest, CRuntimeHelpers) {
  EXPECT_DOUBLE_EQ(_wtof(L"1.5e2abc"), 150.0);
  EXPECT_DOUBLE_EQ(_wtof(L"  -0.25"), -0.25);
  EXPECT_EQ(_wtoi(L"42x"), 42);
  EXPECT_EQ(_wcsicmp(L"ABC", L"abc"), 0);
  EXPECT_EQ(_wcsnicmp(L"ABCx", L"abcy", 3), 0);
  wchar_t buf[8];
  EXPECT_EQ(swprintf_s(buf, 8, L"%s", L"1234567"), 7);
  EXPECT_EQ(swprintf_s(buf, 8, L"%s", L"12345678"), -1);
  EXPECT_EQ(_snwprintf_s(buf, 8, 3, L"%s", L"abcdef"), -1);
  EXPECT_STREQ(buf, L"abc");
}
