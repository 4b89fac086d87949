// The panel's formula arithmetic away from the window: any typed text has a value or the error,
// never anything else.
#include <gtest/gtest.h>

#include <cwctype>
#include <random>
#include <string>

#include "TakeoffFormula.h"

TEST(TakeoffFormula, AnyTypedTextGivesANumberOrError) {
  const std::wstring alphabet = L"0123456789+-*/().eE ,外a%^";
  std::mt19937 random(24);
  for (int n = 0; n < 5000; ++n) {
    std::wstring text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const CString result = TakeoffFormula::Evaluate(text.c_str(), static_cast<int>(random() % 4));
    ASSERT_FALSE(result.IsEmpty()) << CString(text.c_str()).GetString();
    if (result == TakeoffFormula::kError) continue;
    wchar_t* end = nullptr;
    const double value = std::wcstod(result.GetString(), &end);
    EXPECT_EQ(*end, L'\0') << CString(text.c_str()).GetString() << " -> " << result.GetString();
    EXPECT_TRUE(std::isfinite(value));
  }
}

TEST(TakeoffFormula, TermsKeepTheSignOfAFirstMinusAndTheMultiplier) {
  const struct {
    bool empty;
    const wchar_t* op;
    double value;
    int decimals, multiplier;
    const wchar_t* term;
  } cases[] = {
      {true, L"+", 12.5, 3, 1, L"12.5"}, {true, L"-", 3, 3, 2, L"-3*2"},         {true, L"/", 3, 3, 1, L"3"},
      {false, L"-", 3, 3, 2, L"-3*2"},   {false, L"+", 1.23456, 2, 1, L"+1.23"}, {false, L"x", 4, 0, 1, L"x4"},
      {true, L"-", -2, 1, 1, L"--2"},    {false, L"*", 0.1, 3, 10, L"*0.1*10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TakeoffFormula::MakeTerm(c.empty, c.op, c.value, c.decimals, c.multiplier), c.term) << c.term;
}

TEST(TakeoffFormula, PiecesFitAndReadBackAsTheFormula) {
  const struct {
    const wchar_t* formula;
    int max;
    std::vector<CString> pieces;
  } cases[] = {
      {L"1+2", 5, {L"1+2"}},
      {L"1.5*2+3.25*2-4*1", 8, {L"1.5*2", L"+3.25*2", L"-4*1"}},
      // A sign after an operator, an exponent's sign and an operator inside brackets are no
      // places to cut.
      {L"2*-3+(4+5)", 8, {L"2*-3", L"+(4+5)"}},
      {L"1.5E-3+2", 6, {L"1.5E-3", L"+2"}},
      {L"(1+2+3+4)+5", 6, {L"(1+2+3", L"+4)+5"}},
      // No operator in reach: cut at the limit.
      {L"123456789", 4, {L"1234", L"5678", L"9"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.pieces, TakeoffFormula::SplitAtTerms(c.formula, c.max)) << CString(c.formula).ToUtf8();
}

// Formulas longer than the evaluator reads whole have their value when they are sums; a formula
// without a value says why.
TEST(TakeoffFormula, LongSumsHaveTheirValueAndAFormulaWithoutOneSaysWhy) {
  auto repeat = [](const wchar_t* term, int n) {
    CString text;
    for (int i = 0; i < n; ++i) text += term;
    return text;
  };
  const struct {
    CString formula;
    const wchar_t* value;
    const wchar_t* reason;
  } cases[] = {
      // About 130 take-offs of a panel.
      {repeat(L"1234.567*1+", 130) + L"1", L"160494.71", L""},
      {repeat(L"1234.567*1+", 3000) + L"1", L"3703702", L""},
      {L"-" + repeat(L"2.5*2-", 200) + L"1", L"-1001", L""},
      {repeat(L"(1+1)*3+", 100) + L"0", L"600", L""},
      {L"1+2*", L"Error", L"计算式有误,错误位置: 4!"},
      {repeat(L"1+", 300) + L"2*", L"Error", L"计算式有误,错误位置: 602!"},
      {L"1/0", L"Error", L"计算式有误,除数为零!"},
      {repeat(L"1+", 300) + L"1/0", L"Error", L"计算式有误,除数为零!"},
      {L"(" + repeat(L"1+", 300) + L"1)", L"Error", L"计算式第1个字符起的一项超过511个字符,无法计算!"},
      {repeat(L"1+", 10) + L"(" + repeat(L"1+", 300) + L"1)", L"Error",
       L"计算式第21个字符起的一项超过511个字符,无法计算!"},
      {repeat(L"1+", 300) + L"1>2", L"Error", L"计算式超过511个字符且不是各项之和,无法计算!"},
  };
  for (const auto& c : cases) {
    CString reason = L"left over";
    EXPECT_EQ(CString(c.value).ToUtf8(), TakeoffFormula::Evaluate(c.formula, 3, &reason).ToUtf8())
        << c.formula.Left(40).ToUtf8();
    EXPECT_EQ(CString(c.reason).ToUtf8(), reason.ToUtf8()) << c.formula.Left(40).ToUtf8();
  }
}
