/*
 * Exercises the StringUtils helpers on CString and CStringArray: splitting and joining, formatting
 * from an array, membership and character classes, number parsing and printing, VARIANT text,
 * natural-order comparison, and picking a free name. The tables of cases are the contract: each
 * row pins one rule, such as which empty items survive a split or how a counter is added to a
 * name. ArrayUtils' integer helpers close the file.
 */
#include "ArrayUtils.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the array into std::wstring so EXPECT_EQ can compare and print a whole array at once.
std::vector<std::wstring> Names(const CStringArray& arr) {
  std::vector<std::wstring> out;
  for (INT_PTR i = 0; i < arr.GetSize(); ++i) out.push_back(arr[i].str());
  return out;
}

CStringArray Array(std::initializer_list<const wchar_t*> items) {
  CStringArray arr;
  for (const wchar_t* s : items) arr.Add(s);
  return arr;
}

}  // namespace

TEST(StringSplit, ParseAndDivide) {
  CStringArray arr = Array({L"old"});
  // An empty source returns 0 and leaves the array as it was: "old" is still there.
  EXPECT_EQ(0, StringUtils::ParseStringToArray(_T(""), arr, L','));
  EXPECT_EQ(std::vector<std::wstring>{L"old"}, Names(arr));
  // The array's old contents are replaced. The empty item between the two commas is kept, but the
  // trailing comma adds no item: "a,,b," gives 3.
  EXPECT_EQ(3, StringUtils::ParseStringToArray(_T("a,,b,"), arr, L','));
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"", L"b"}), Names(arr));
  // A leading separator yields a leading empty item.
  EXPECT_EQ(2, StringUtils::ParseStringToArray(_T(",a"), arr, L','));
  EXPECT_EQ((std::vector<std::wstring>{L"", L"a"}), Names(arr));

  arr = Array({L"old"});
  // DivideString appends after "old". Runs of the two-character separator yield no empty items, so
  // ";;a;;;;b;;" adds only "a" and "b", and 2 is the number added.
  EXPECT_EQ(2, StringUtils::DivideString(_T(";;a;;;;b;;"), _T(";;"), arr));
  EXPECT_EQ((std::vector<std::wstring>{L"old", L"a", L"b"}), Names(arr));
  // Without a separator, the whole text is added as one item, so the size goes from 3 to 4.
  EXPECT_EQ(1, StringUtils::DivideString(_T("whole"), _T(";;"), arr));
  EXPECT_EQ(4, arr.GetSize());
  // With a one-character separator the empty middle item is kept, and the array then holds only
  // the three new items.
  EXPECT_EQ(3, StringUtils::DivideString(_T("x;;y"), _T(";"), arr));
  EXPECT_EQ((std::vector<std::wstring>{L"x", L"", L"y"}), Names(arr));
  EXPECT_EQ(0, StringUtils::DivideString(_T(""), _T(";"), arr));

  // The separator goes between items, so the trailing comma comes from the empty third item.
  EXPECT_EQ(CString(L"墙,梁,"), StringUtils::CombineArrayToString(Array({L"墙", L"梁", L""}), L','));
  CStringArray to = Array({L"z"});
  // With false the copy is appended after "z".
  EXPECT_TRUE(StringUtils::CopyStringArray(Array({L"a"}), to, false));
  EXPECT_EQ((std::vector<std::wstring>{L"z", L"a"}), Names(to));
  // With true the target is cleared first. An empty source then returns false and leaves the
  // target empty.
  EXPECT_FALSE(StringUtils::CopyStringArray(Array({}), to, true));
  EXPECT_EQ(0, to.GetSize());
}

TEST(StringFormat, ByArrayUpToSixArguments) {
  CString out = _T("unchanged");
  EXPECT_TRUE(StringUtils::FormatStringByArray(_T("%s-%s"), Array({L"甲", L"乙"}), out));
  EXPECT_EQ(CString(L"甲-乙"), out);
  EXPECT_TRUE(StringUtils::FormatStringByArray(_T("%s%s%s%s%s%s"), Array({L"1", L"2", L"3", L"4", L"5", L"6"}), out));
  EXPECT_EQ(CString(L"123456"), out);
  out = _T("unchanged");
  // Seven arguments exceed the six the formatter takes, so it returns false and leaves out
  // unchanged.
  EXPECT_FALSE(StringUtils::FormatStringByArray(_T("%s"), Array({L"1", L"2", L"3", L"4", L"5", L"6", L"7"}), out));
  EXPECT_EQ(CString(L"unchanged"), out);
}

TEST(StringTests, MembershipCharactersAndNumbers) {
  int index = 5;
  CStringArray arr = Array({L"Wall", L"wall", L"梁"});
  // The case-sensitive search matches the second item, so index is 1.
  EXPECT_TRUE(StringUtils::IsStringInArray(_T("wall"), arr, index, true));
  EXPECT_EQ(1, index);
  // The case-insensitive search stops at the first match, "Wall", at 0.
  EXPECT_TRUE(StringUtils::IsStringInArray(_T("WALL"), arr, index, false));
  EXPECT_EQ(0, index);
  // Without a match, index is set to -1 rather than left at its old value.
  EXPECT_FALSE(StringUtils::IsStringInArray(_T("WALL"), arr, index, true));
  EXPECT_EQ(-1, index);
  EXPECT_TRUE(StringUtils::IsStringInArray(_T("梁"), arr));

  struct Digital {
    const wchar_t* text;
    bool all;
  } digital[] = {{L"", false},   {L"-", true},   {L".", true},    {L"1.2.3", true}, {L"-0.5", true},
                 {L"5-", false}, {L"１", false}, {L"墙1", false}, {L"12a", false}};
  for (const Digital& d : digital) EXPECT_EQ(d.all, StringUtils::IsStrAllDigital(d.text)) << CString(d.text).ToUtf8();
  EXPECT_TRUE(StringUtils::IsNULL(nullptr));
  EXPECT_TRUE(StringUtils::IsNULL(_T("")));
  // Only ASCII digits count, so the full-width one gives 0.
  EXPECT_EQ(0, StringUtils::IsDigit_T(L'１'));
  EXPECT_NE(0, StringUtils::IsAlpha_T(L'a'));
  EXPECT_EQ(0, StringUtils::IsAlpha_T(L'墙'));

  // Leading zeros are removed in place, so "0030" becomes "30".
  CString n = _T("0030");
  EXPECT_TRUE(StringUtils::IsValidNumberStr(n));
  EXPECT_EQ(CString(L"30"), n);
  n = _T("000");
  // A string of only zeros, or one with a letter, is not a valid number.
  EXPECT_FALSE(StringUtils::IsValidNumberStr(n));
  n = _T("01a");
  EXPECT_FALSE(StringUtils::IsValidNumberStr(n));

  struct Split {
    const wchar_t* name;
    bool ok;
    const wchar_t *head, *number;
  } splits[] = {{L"Wall12", true, L"Wall", L"12"}, {L"Wall", true, L"Wall", L""}, {L"123", false, L"-", L"-"},
                {L"Col3(左)", true, L"Col", L"3"}, {L"(x)", false, L"-", L"-"},   {L"墙体2", true, L"墙体", L"2"}};
  for (const Split& s : splits) {
    CString head = _T("-"), number = _T("-");
    EXPECT_EQ(s.ok, StringUtils::DivideBHByEndNumber(s.name, head, number)) << CString(s.name).ToUtf8();
    EXPECT_EQ(CString(s.head), head);
    EXPECT_EQ(CString(s.number), number);
  }
  struct Trim {
    const wchar_t *in, *out;
  } trims[] = {{L"1.500", L"1.5"}, {L"2.000", L"2"}, {L"100", L"100"}, {L"0.0", L"0"}};
  for (const Trim& t : trims) {
    CString s = t.in;
    EXPECT_TRUE(StringUtils::RemoveDecimalDigits(s));
    EXPECT_EQ(CString(t.out), s);
  }
}

// Decimals are trimmed only when fewer show the value exactly (2.0 gives "2"). 2.4996 only rounds
// to 2.5, so it keeps all three places. More than six requested places act as six, and 3e12 keeps
// both of its places.
TEST(StringFormat, FewestDecimals) {
  struct Case {
    double value;
    int decimals;
    const wchar_t* text;
  } cases[] = {{2.0, 3, L"2"},        {2.5, 3, L"2.5"},
               {2.4996, 3, L"2.500"}, {1.23449, 3, L"1.234"},
               {-2.5, 3, L"-2.5"},    {7.6, 0, L"8"},
               {0.126, 2, L"0.13"},   {3e12, 2, L"3000000000000.00"},
               {1.5, 8, L"1.5"},      {1.123456789, 8, L"1.123457"}};
  for (const Case& c : cases) {
    // 64 characters hold the longest result here, the 16 characters of 3e12 with two places.
    TCHAR buffer[64];
    EXPECT_TRUE(StringUtils::Double2String(c.value, c.decimals, buffer));
    EXPECT_STREQ(c.text, buffer) << c.value;
  }
}

// VARIANT_TRUE prints as -1. The unsigned 3000000000 prints as a signed 32-bit value, 3000000000 -
// 4294967296 = -1294967296. Currency is scaled by 10000 (123456 gives 12.3456), and a DECIMAL of
// 31415 with scale 2 gives 314.15.
TEST(StringFormat, VariantsAsText) {
  CY cy;
  cy.int64 = 123456;
  DECIMAL dec{};
  dec.scale = 2;
  dec.Lo64 = 31415;
  struct Case {
    _variant_t value;
    const wchar_t* text;
  } cases[] = {
      {_variant_t(), L""},
      {_variant_t(short(-3)), L"-3"},
      {_variant_t(42L), L"42"},
      {_variant_t(true), L"-1"},
      {_variant_t(false), L"0"},
      {_variant_t(BYTE(200)), L"200"},
      {_variant_t(static_cast<unsigned short>(60000)), L"60000"},
      {_variant_t(3000000000UL), L"-1294967296"},
      {_variant_t(2.5), L"2.500000"},
      {_variant_t(0.5f), L"0.500000"},
      {_variant_t(cy), L"12.3456"},
      {_variant_t(45000.75, VT_DATE), L"2023年3月15日18时0分0秒"},
      {_variant_t(1e9, VT_DATE), L"-1年-1月-1日-1时-1分-1秒"},
      {_variant_t(L"构件"), L"构件"},
      {_variant_t(dec), L"314.15"},
      {_variant_t(5LL), L""},
  };
  for (const Case& c : cases) EXPECT_EQ(CString(c.text), StringUtils::ToStr(c.value)) << c.value.vt;
  _variant_t null;
  null.vt = VT_NULL;
  // VT_NULL gives empty text, as VT_EMPTY does.
  EXPECT_EQ(CString(), StringUtils::ToStr(null));
}

// Runs of digits compare as numbers (Wall2 before Wall10), "-" and "_" count as equal, fractions
// compare by value (1.5 after 1.25), and uppercase sorts before lowercase.
TEST(StringCompare, NaturalOrder) {
  struct Case {
    const wchar_t *a, *b;
    int result;
  } cases[] = {
      {L"Wall2", L"Wall10", -1}, {L"item", L"item1", -1}, {L"A-1", L"A_1", 0}, {L"abc", L"abd", -1},
      {L"file10", L"file2", 1},  {L"01", L"1.", 0},       {L"1", L"01", 1},    {L"a1b2", L"a1b10", -1},
      {L"a1.5x", L"a1.25x", 1},  {L"10", L"9", 1},        {L"x", L"x", 0},     {L"", L"a", -1},
      {L"啊", L"不", -1},        {L"Z", L"a", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, StringUtils::StrCompare(c.a, c.b)) << CString(c.a).ToUtf8() << " " << CString(c.b).ToUtf8();
    // Every pair is also checked reversed, so the comparison must be antisymmetric.
    EXPECT_EQ(-c.result, StringUtils::StrCompare(c.b, c.a)) << CString(c.b).ToUtf8() << " " << CString(c.a).ToUtf8();
  }
  // A null pointer sorts before the empty string.
  EXPECT_EQ(-1, StringUtils::StrCompare(nullptr, _T("")));
  EXPECT_EQ(1, StringUtils::StrCompare(_T(""), nullptr));
}

TEST(StringNames, NewNamesByHeadAndPrefix) {
  struct Case {
    const wchar_t* head;
    std::initializer_list<const wchar_t*> names;
    bool force;
    const wchar_t* result;
  } byHead[] = {
      {L"Wall", {L"Wall", L"Wall1"}, false, L"Wall2"},
      {L"Wall", {L"Wall1"}, false, L"Wall2"},
      {L"Wall", {L"Wall2"}, false, L"Wall1"},
      {L"Wall", {}, false, L"Wall"},
      {L"Wall", {}, true, L"Wall1"},
      {L"Wall", {L"Wall"}, true, L"Wall1"},
      {L"Wall", {L"wall03", L"WALL1", L"Wall2"}, false, L"Wall4"},
      {L"Wall", {L"Wall0", L"Wall00"}, false, L"Wall"},
      {L"墙", {L"墙", L"墙(旧)"}, false, L"墙1"},
  };
  for (const Case& c : byHead) {
    CString out;
    EXPECT_TRUE(StringUtils::GetValidNewNamebyHead(c.head, Array(c.names), out, c.force));
    EXPECT_EQ(CString(c.result), out) << CString(c.result).ToUtf8();
  }
  // A trailing number is raised past those in use (Col5 and col6 give Col7). Names such as "A-1"
  // and "12" get a bracketed counter instead, one above the largest bracket already used (A-1[3]
  // gives A-1[4]).
  Case byPrefix[] = {
      {L"Col5", {L"Col5"}, false, L"Col6"},
      {L"A-1", {L"A-1"}, false, L"A-1[1]"},
      {L"Col", {L"Col", L"Col1"}, false, L"Col2"},
      {L"Col5", {L"Col5", L"col6"}, false, L"Col7"},
      {L"A-1[2]", {L"A-1", L"A-1[3]"}, false, L"A-1[4]"},
      {L"B", {}, false, L"B"},
      {L"12", {L"12"}, false, L"12[1]"},
  };
  for (const Case& c : byPrefix) {
    CString out;
    EXPECT_TRUE(StringUtils::GetValidNewNamebyPrefix(c.head, Array(c.names), out, c.force));
    EXPECT_EQ(CString(c.result), out) << CString(c.result).ToUtf8();
  }
}

TEST(StringPunctuation, ReplacedByFullWidthForms) {
  CString s = _T("it's");
  // The apostrophe becomes U+2019. Without a replacement the call returns false.
  EXPECT_TRUE(StringUtils::ReplaceInvaildChar(s));
  EXPECT_EQ(CString(L"it\x2019s"), s);
  s = _T("none");
  EXPECT_FALSE(StringUtils::ReplaceInvaildChar(s));
  s = _T("f(a, 'b', \"c\")");
  // Brackets, commas and quotes become full-width or curly forms, the spaces stay, and text
  // without ASCII punctuation returns false.
  EXPECT_TRUE(StringUtils::ReplaceEnglishInterpunction(s));
  EXPECT_EQ(CString(L"f\xFF08"
                    L"a\xFF0C \x2019"
                    L"b\x2019\xFF0C \x201D"
                    L"c\x201D\xFF09"),
            s);
  s = _T("墙体");
  EXPECT_FALSE(StringUtils::ReplaceEnglishInterpunction(s));
}

TEST(IntArrays, MembershipAndFirstFreeValue) {
  CArray<int, int> arr;
  arr.Add(1);
  arr.Add(2);
  arr.Add(4);
  EXPECT_TRUE(ArrayUtils::IsIntInArray(4, arr));
  EXPECT_FALSE(ArrayUtils::IsIntInArray(3, arr));
  // Counting up from the start value skips 1 and 2, which are in use, so 3 is returned. A start
  // value that is not in use is returned as it is.
  EXPECT_EQ(3, ArrayUtils::CalcNewInt(1, arr));
  EXPECT_EQ(5, ArrayUtils::CalcNewInt(4, arr));
  EXPECT_EQ(0, ArrayUtils::CalcNewInt(0, arr));
}
