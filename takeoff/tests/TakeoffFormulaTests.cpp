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
