/*
 * Pins down the behaviour of the platform's CString: MFC-style clamping of out-of-range indexes,
 * searching, in-place editing, ASCII-only case folding, printf formatting, buffer access and the
 * CRT wide-string helpers. The storage tests compare each result with a std::wstring built the
 * same way, for lengths around kInlineChars, the amount of text held inside the object itself. The
 * same tests check that copies share a long text until one of them changes, that arguments
 * pointing into the string's own text still give correct results, and that buffers cut from a
 * CLargePageArena follow the same rules.
 */
#include <win/LargePageArena.h>
#include <win/Platform.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

// Negative starts and counts are taken as zero and counts past the end are cut, so no call here
// fails; Mid(-5, 2) reads from position 0.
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
  // Positions count wchar_t units, so each CJK character takes one position and the first dash is
  // at 2.
  CString s(L"墙体-外墙-外墙");
  EXPECT_EQ(s.Find(L'-'), 2);
  EXPECT_EQ(s.Find(L'-', 3), 5);
  EXPECT_EQ(s.Find(L"外墙"), 3);
  EXPECT_EQ(s.Find(L"外墙", 4), 6);
  EXPECT_EQ(s.Find(L"无"), -1);
  // A start past the end finds nothing instead of failing.
  EXPECT_EQ(s.Find(L'-', 100), -1);
  EXPECT_EQ(s.ReverseFind(L'-'), 5);
  EXPECT_EQ(s.ReverseFind(L'x'), -1);
  // FindOneOf gives the first position holding any of the listed characters.
  EXPECT_EQ(s.FindOneOf(L"x-"), 2);
}

TEST(CStringTest, ChangingInPlace) {
  CString s(L"  a,b,,c  ");
  // Trim changes s in place; the value it returns is already the trimmed text.
  EXPECT_EQ(s.Trim(), L"a,b,,c");
  // Replace returns how many were replaced: three commas, each now two semicolons, leave six
  // semicolons for the next step.
  EXPECT_EQ(s.Replace(L",", L";;"), 3);
  EXPECT_EQ(s, L"a;;b;;;;c");
  EXPECT_EQ(s.Replace(L';', L'-'), 6);
  // Remove also returns its count, here six dashes.
  EXPECT_EQ(s.Remove(L'-'), 6);
  EXPECT_EQ(s, L"abc");
  s.Insert(1, L"XY");
  EXPECT_EQ(s, L"aXYbc");
  s.Delete(1, 2);
  EXPECT_EQ(s, L"abc");
  CString t(L"\r\n\tLine \t");
  // With an argument, Trim strips any of the listed characters from both ends.
  t.Trim(L"\r\n\t ");
  EXPECT_EQ(t, L"Line");
  CString u(L"xxhixx");
  EXPECT_EQ(u.TrimLeft(L'x'), L"hixx");
  EXPECT_EQ(u.TrimRight(L"x"), L"hi");
}

// Only A–Z and a–z change case; the CJK character stays as it is.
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
  // Tokenize sets pos to -1 once no token is left, and the value returned on that call is dropped;
  // the leading separator and the ;; run yield no empty tokens.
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
  // In these wide formats, %s takes a wide string, while %S and %hs take a narrow UTF-8 one,
  // following MFC's wide-build rules.
  s.Format(L"%s=%d", L"墙", 12);
  cases.push_back({s, L"墙=12"});
  s.Format(L"%S|%hs", "narrow", "中文");
  cases.push_back({s, L"narrow|中文"});
  s.Format(L"[%-5s][%5s][%.2s]", L"ab", L"ab", L"abcd");
  cases.push_back({s, L"[ab   ][   ab][ab]"});
  s.Format(L"%c%c", L'墙', L'x');
  cases.push_back({s, L"墙x"});
  // %05.1f pads 3.1 with zeros to five characters, giving 003.1.
  s.Format(L"%05.1f %g %e", 3.14159, 0.25, 1.5);
  cases.push_back({s, L"003.1 0.25 1.500000e+00"});
  s.Format(L"%x %X %08lX %u", 255u, 255u, (DWORD)0xABCD, 4000000000u);
  cases.push_back({s, L"ff FF 0000ABCD 4000000000"});
  // %I64d is the MSVC 64-bit size prefix, accepted alongside the standard ll.
  s.Format(L"%I64d %lld %ld", (long long)1 << 40, -5LL, (LONG)-7);
  cases.push_back({s, L"1099511627776 -5 -7"});
  // A null string argument prints as (null), and %% gives one percent sign.
  s.Format(L"100%% %s", static_cast<const wchar_t*>(nullptr));
  cases.push_back({s, L"100% (null)"});
  // Each * takes the width from the argument list, placed before the value it applies to.
  s.Format(L"%*d|%-*d|", 4, 7, 3, 1);
  cases.push_back({s, L"   7|1  |"});
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CStringTest, FormatIgnoresTheProcessLocale) {
  // The current numeric locale is saved so it can be put back before the check runs.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // A German locale writes a decimal comma; the test is skipped where that locale is not
  // installed.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  CString s;
  s.Format(L"%g", 0.25);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(s, L"0.25");
}

TEST(CStringTest, FormatGrowsForLongText) {
  // The 10000-character argument makes the output far longer than the format string, so Format has
  // to grow; 10000 plus the two brackets gives 10002.
  CString big(L'x', 10000);
  CString s;
  s.Format(L"<%s>", static_cast<const wchar_t*>(big));
  EXPECT_EQ(s.GetLength(), 10002);
  s.AppendFormat(L"%d", 5);
  EXPECT_EQ(s.Right(2), L">5");
}

TEST(CStringTest, GetBufferAndRelease) {
  CString s(L"abc");
  // GetBuffer(10) gives room for at least 10 characters; ReleaseBuffer without a length measures
  // up to the first NUL.
  wchar_t* p = s.GetBuffer(10);
  wcscpy(p, L"hello");
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"hello");
  p = s.GetBuffer(3);
  p[2] = L'L';
  // ReleaseBuffer(3) sets the length directly, keeping the L written at index 2.
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, L"heL");
  // GetBufferSetLength(1) cuts the text to one character, and ReleaseBuffer then measures that
  // single h.
  s.GetBufferSetLength(1);
  s.ReleaseBuffer();
  EXPECT_EQ(s, L"h");
}

TEST(CStringTest, NarrowTextIsUtf8) {
  // A narrow literal is read as UTF-8, and ToUtf8 gives the same bytes back.
  CString s("墙体 wall");
  EXPECT_EQ(s, L"墙体 wall");
  EXPECT_EQ(s.ToUtf8(), "墙体 wall");
}

TEST(CStringTest, CRuntimeHelpers) {
  // _wtof and _wtoi skip leading blanks and stop at the first character they cannot parse.
  EXPECT_DOUBLE_EQ(_wtof(L"1.5e2abc"), 150.0);
  EXPECT_DOUBLE_EQ(_wtof(L"  -0.25"), -0.25);
  EXPECT_EQ(_wtoi(L"42x"), 42);
  EXPECT_EQ(_wcsicmp(L"ABC", L"abc"), 0);
  EXPECT_EQ(_wcsnicmp(L"ABCx", L"abcy", 3), 0);
  wchar_t buf[8];
  // Seven characters plus the NUL fill the 8-slot buffer exactly; an eighth character makes
  // swprintf_s return -1.
  EXPECT_EQ(swprintf_s(buf, 8, L"%s", L"1234567"), 7);
  EXPECT_EQ(swprintf_s(buf, 8, L"%s", L"12345678"), -1);
  // With a count of 3, _snwprintf_s keeps abc and returns -1 for the cut text.
  EXPECT_EQ(_snwprintf_s(buf, 8, 3, L"%s", L"abcdef"), -1);
  EXPECT_STREQ(buf, L"abc");
}

namespace {

// A text of n characters, each telling its place, so a lost or shifted
// character shows.
CString Sample(int n, wchar_t first = L'a') {
  CString s;
  // i % 26 wraps through the alphabet from first, so the 27th character repeats the first.
  for (int i = 0; i < n; ++i) s += static_cast<wchar_t>(first + i % 26);
  return s;
}

// The same text as Sample, built as a std::wstring to serve as the reference the storage tests
// compare against.
std::wstring SampleText(int n, wchar_t first = L'a') {
  std::wstring s;
  for (int i = 0; i < n; ++i) s += static_cast<wchar_t>(first + i % 26);
  return s;
}

// Lengths around the room kept inside the object.
const int kLengths[] = {
    0, 1, CString::kInlineChars - 1, CString::kInlineChars, CString::kInlineChars + 1, 2 * CString::kInlineChars, 100};

}  // namespace

// Each mutator runs on every length in kLengths and is compared with the same change on a
// std::wstring, so each one is checked crossing between inline storage and a separate buffer.
TEST(CStringStorageTest, EveryMutatorCrossesTheInlineRoom) {
  struct Case {
    const char* name;
    std::function<void(CString&, std::wstring&)> change;
  };
  const std::vector<Case> cases = {
      {"+= text",
       [](CString& s, std::wstring& w) {
         s += L"墙体XYZ";
         w += L"墙体XYZ";
       }},
      {"+= char",
       [](CString& s, std::wstring& w) {
         s += L'墙';
         w += L'墙';
       }},
      {"+= CString",
       [](CString& s, std::wstring& w) {
         s += Sample(9, L'A');
         w += SampleText(9, L'A');
       }},
      {"Append n",
       [](CString& s, std::wstring& w) {
         // Append with a count takes only the first seven characters.
         s.Append(L"0123456789", 7);
         w.append(L"0123456", 7);
       }},
      {"Insert front",
       [](CString& s, std::wstring& w) {
         s.Insert(0, L"<<<<");
         w.insert(0, L"<<<<");
       }},
      {"Insert char",
       [](CString& s, std::wstring& w) {
         s.Insert(1, L'|');
         // std::min keeps the reference insert in range for an empty text, where the CString
         // insert at 1 lands at the end.
         w.insert(std::min<size_t>(1, w.size()), 1, L'|');
       }},
      {"Replace longer",
       [](CString& s, std::wstring& w) {
         int n = s.Replace(L"a", L"aaa");
         // The search resumes three places past each hit, so the a's just inserted are not
         // replaced again.
         for (size_t p = w.find(L'a'); p != std::wstring::npos; p = w.find(L'a', p + 3)) w.replace(p, 1, L"aaa");
         (void)n;
       }},
      {"AppendFormat",
       [](CString& s, std::wstring& w) {
         s.AppendFormat(L"%d-%s", 12345, L"xy");
         w += L"12345-xy";
       }},
      {"Format",
       [](CString& s, std::wstring& w) {
         // Both arguments point into s itself, so Format has to read them before its result
         // overwrites that text.
         s.Format(L"%s|%s", static_cast<const wchar_t*>(s), static_cast<const wchar_t*>(s));
         w = w + L"|" + w;
       }},
      {"assign longer",
       [](CString& s, std::wstring& w) {
         s = SampleText(30).c_str();
         w = SampleText(30);
       }},
      {"assign shorter",
       [](CString& s, std::wstring& w) {
         s = L"ab";
         w = L"ab";
       }},
      {"Delete",
       [](CString& s, std::wstring& w) {
         s.Delete(1, 3);
         // Delete past the end removes only what is there; a text of one character or none is
         // unchanged.
         if (w.size() > 1) w.erase(1, 3);
       }},
      {"Truncate",
       [](CString& s, std::wstring& w) {
         s.Truncate(5);
         if (w.size() > 5) w.resize(5);
       }},
      {"GetBufferSetLength",
       [](CString& s, std::wstring& w) {
         // The caller writes all 20 characters and no NUL; the expected text is exactly those 20
         // digits.
         wchar_t* p = s.GetBufferSetLength(20);
         for (int i = 0; i < 20; ++i) p[i] = L'0' + i % 10;
         s.ReleaseBuffer();
         w.clear();
         for (int i = 0; i < 20; ++i) w += static_cast<wchar_t>(L'0' + i % 10);
       }},
  };
  for (const Case& c : cases)
    for (int n : kLengths) {
      CString s = Sample(n);
      std::wstring w = SampleText(n);
      const CString copy = s;  // shares a long text: must not see the change
      c.change(s, w);
      EXPECT_EQ(s.View(), w) << c.name << " from " << n;
      EXPECT_EQ(s.GetLength(), static_cast<int>(w.size())) << c.name << " from " << n;
      // After every change, the text must stay NUL-terminated and within its allocation.
      EXPECT_EQ(s.GetString()[s.GetLength()], L'\0') << c.name << " from " << n;
      EXPECT_LE(s.GetLength(), s.GetAllocLength()) << c.name << " from " << n;
      EXPECT_EQ(copy.View(), SampleText(n)) << c.name << " changed the copy, from " << n;
    }
}

TEST(CStringStorageTest, CopiesShareLongTextUntilOneChanges) {
  CString a = Sample(40);
  CString b = a;
  // Equal pointers show that the copy holds the same buffer, not a duplicate.
  EXPECT_EQ(b.GetString(), a.GetString()) << "a long text is shared by its copy";
  CString c;
  c = a;
  EXPECT_EQ(c.GetString(), a.GetString());
  const wchar_t* before = a.GetString();
  // SetAt gives b a buffer of its own first, so a keeps both its text and its pointer.
  b.SetAt(0, L'#');
  EXPECT_EQ(a.GetString(), before) << "the unchanged copy keeps its pointer";
  EXPECT_EQ(a, Sample(40));
  EXPECT_EQ(b.Left(2), L"#b");
  c.MakeUpper();
  EXPECT_EQ(a, Sample(40));
  EXPECT_EQ(c, Sample(40, L'A'));
  // Each changer and GetBuffer take a buffer of their own.
  CString d = a;
  wchar_t* p = d.GetBuffer();
  // GetBuffer on a shared text returns a private buffer, because the caller may write through it.
  EXPECT_NE(p, a.GetString());
  p[0] = L'!';
  d.ReleaseBuffer();
  EXPECT_EQ(a[0], L'a');
  EXPECT_EQ(d[0], L'!');
  // A short text is held inside each object.
  CString s1 = Sample(CString::kInlineChars);
  CString s2 = s1;
  // At kInlineChars the text still fits inside each object, so each copy has its characters at its
  // own address.
  EXPECT_NE(s1.GetString(), s2.GetString());
  EXPECT_EQ(s1, s2);
  // Emptying a shared copy leaves the other.
  CString e = a;
  // Emptying one sharer drops only that copy's hold on the buffer.
  e.Empty();
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(a, Sample(40));
}

TEST(CStringStorageTest, CopiesAssignmentsAndMovesBothWays) {
  // Copy and move assignment are tried for every pair of inline and long lengths; a moved-from
  // string must be empty yet usable again.
  for (int from : kLengths)
    for (int to : kLengths) {
      const CString source = Sample(from, L'a');
      CString target = Sample(to, L'A');
      target = source;
      EXPECT_EQ(target, source) << to << " = " << from;
      CString moved = Sample(from, L'a');
      CString into = Sample(to, L'A');
      into = std::move(moved);
      EXPECT_EQ(into, source) << to << " = move " << from;
      EXPECT_TRUE(moved.IsEmpty()) << "moved from " << from;
      moved += L"again";
      EXPECT_EQ(moved, L"again");
      CString constructed(std::move(into));
      EXPECT_EQ(constructed, source);
      EXPECT_TRUE(into.IsEmpty());
      // A moved-from string still gives a NUL-terminated empty text, not a null pointer.
      EXPECT_EQ(into.GetString()[0], L'\0');
    }
}

TEST(CStringStorageTest, SelfAssignmentAndOwnTextAsArgument) {
  // Every argument here is the string itself or points into its own buffer, and each result must
  // match what an outside copy would give.
  for (int n : kLengths) {
    CString s = Sample(n);
    CString& alias = s;
    s = alias;
    EXPECT_EQ(s, Sample(n)) << n;
    s = std::move(alias);
    EXPECT_EQ(s, Sample(n)) << n;
    s = static_cast<const wchar_t*>(s);
    EXPECT_EQ(s, Sample(n)) << n;
    // Appending its own text must come out doubled, even when the append needs a larger buffer.
    s += static_cast<const wchar_t*>(s);
    EXPECT_EQ(s.View(), SampleText(n) + SampleText(n)) << n;
    s = Sample(n);
    if (n > 2) {
      s = s.GetString() + 2;  // the tail of its own text
      EXPECT_EQ(s.View(), SampleText(n).substr(2)) << n;
    }
    s = Sample(n);
    s.Insert(1, static_cast<const wchar_t*>(s));
    std::wstring w = SampleText(n);
    w.insert(std::min<size_t>(1, w.size()), SampleText(n));
    EXPECT_EQ(s.View(), w) << n;
    s = Sample(n);
    const CString shared = s;
    // s shares its buffer with shared, so assigning from inside that buffer must leave shared
    // intact; the offset is 0 for texts of at most one character.
    s = shared.GetString() + (n > 1 ? 1 : 0);  // a part of a buffer it shares
    EXPECT_EQ(s.View(), SampleText(n).substr(n > 1 ? 1 : 0)) << n;
    EXPECT_EQ(shared, Sample(n));
  }
}

TEST(CStringStorageTest, GetBufferKeepsTheTextAndReleaseSetsTheLength) {
  for (int n : kLengths)
    for (int room : kLengths) {
      CString s = Sample(n);
      wchar_t* p = s.GetBuffer(room);
      // The allocation covers both the old text and the room asked for.
      EXPECT_GE(s.GetAllocLength(), std::max(n, room));
      EXPECT_EQ(s.GetLength(), n) << "GetBuffer keeps the length";
      EXPECT_EQ(std::wstring(p), SampleText(n)) << "GetBuffer keeps the text";
      // Filling the room asked for, then taking the length up to the NUL.
      for (int i = 0; i < room; ++i) p[i] = L'x';
      // p[room] is writable because the room asked for does not count the terminator's slot.
      p[room] = 0;
      s.ReleaseBuffer();
      EXPECT_EQ(s.View(), std::wstring(room, L'x')) << n << " in " << room;
      // An explicit length.
      p = s.GetBuffer(room);
      // ReleaseBuffer(room / 2) sets the length and places the NUL there; for room 100 the length
      // becomes 50.
      s.ReleaseBuffer(room / 2);
      EXPECT_EQ(s.GetLength(), room / 2);
      EXPECT_EQ(s.GetString()[room / 2], L'\0');
    }
  // ReleaseBuffer(-1) stops at the room when the caller wrote no terminator.
  CString full;
  wchar_t* p = full.GetBuffer(CString::kInlineChars);
  // The loop writes up to and including index GetAllocLength, so there is no NUL in the buffer at
  // all.
  for (int i = 0; i <= full.GetAllocLength(); ++i) p[i] = L'y';
  full.ReleaseBuffer();
  EXPECT_EQ(full.GetLength(), full.GetAllocLength());
  // The characters GetBufferSetLength adds read as NUL.
  CString grown(L"ab");
  // Growing from 2 to 30 fills the new characters with NUL, so the ReleaseBuffer below measures
  // back to 2.
  p = grown.GetBufferSetLength(30);
  EXPECT_EQ(grown.GetLength(), 30);
  EXPECT_EQ(p[2], L'\0');
  EXPECT_EQ(p[29], L'\0');
  grown.ReleaseBuffer();
  EXPECT_EQ(grown, L"ab");
}

TEST(CStringStorageTest, TextSurvivesContainersThatMoveIt) {
  std::vector<CString> texts;
  // Vector growth moves inline and long strings alike; each text must read the same afterwards.
  for (int i = 0; i < 200; ++i) texts.push_back(Sample(i % 40, static_cast<wchar_t>(L'a' + i % 7)));
  for (int i = 0; i < 200; ++i) EXPECT_EQ(texts[i].View(), SampleText(i % 40, static_cast<wchar_t>(L'a' + i % 7))) << i;
  CStringArray arr;
  for (int i = 0; i < 100; ++i) arr.Add(Sample(i % 30));
  // After RemoveAt(0, 10) and one InsertAt at the front, element i (for i of 1 or more) is the one
  // first built at index i + 9, with length (i + 9) % 30.
  arr.RemoveAt(0, 10);
  arr.InsertAt(0, CString(L"头"));
  EXPECT_EQ(arr[0], L"头");
  for (int i = 1; i < arr.GetSize(); ++i) EXPECT_EQ(arr[i].View(), SampleText((i + 9) % 30)) << i;
}

// Texts whose buffers were cut from an arena behave as any other: copies share them until one
// is changed, a short text goes back inside the string, a string with room keeps its buffer,
// and the arena's runs go once the last of them is gone.
TEST(CStringTest, TextsCutFromAnArenaBehaveAsAnyOther) {
  // The run count before the test is the baseline that must come back once every string from the
  // arena is gone.
  const size_t before = CLargePageArena::RunsHeld();
  const std::wstring name = L"构件12-345 300*600";
  {
    std::vector<CString> kept;
    {
      CLargePageArena arena;
      for (int i = 0; i < 3; ++i) {
        CString s;
        const std::wstring text = name + std::to_wstring(i);
        // The buffer is cut from the arena, and the copies pushed into kept share it.
        s.SetString(text.c_str(), static_cast<int>(text.size()), arena);
        EXPECT_EQ(s, text.c_str());
        EXPECT_EQ(s.GetLength(), static_cast<int>(text.size()));
        kept.push_back(s);
      }
      // A short text is kept inside the string; a string whose buffer has room keeps it.
      CString shortText;
      shortText.SetString(L"墙", 1, arena);
      EXPECT_EQ(shortText, L"墙");
      CString roomy(L"0123456789012345678901234567890123456789");
      const wchar_t* buffer = roomy.GetString();
      roomy.SetString(name.c_str(), static_cast<int>(name.size()), arena);
      // roomy's 40-character buffer already fits name, so SetString writes into it instead of
      // taking arena memory.
      EXPECT_EQ(roomy.GetString(), buffer);
      EXPECT_EQ(roomy, name.c_str());
    }
    // The arena object is gone but kept still holds its buffers; += gives copy its own buffer and
    // leaves kept[0] alone.
    CString copy = kept[0];
    copy += L"-2";
    EXPECT_EQ(kept[0], (name + L"0").c_str());
    EXPECT_EQ(copy, (name + L"0-2").c_str());
    kept[1].MakeUpper();
    EXPECT_EQ(kept[1], L"构件12-345 300*6001");
    kept[2] = kept[1];
    kept[1].Empty();
    EXPECT_TRUE(kept[1].IsEmpty());
    EXPECT_EQ(kept[2], L"构件12-345 300*6001");
    // When Serves reports true, one run is still held while kept lives.
    if (CLargePageArena::Serves()) {
      EXPECT_EQ(CLargePageArena::RunsHeld(), before + 1);
    }
  }
  // Once kept is destroyed, the count is back to the baseline whether or not the arena served.
  EXPECT_EQ(CLargePageArena::RunsHeld(), before);
}
