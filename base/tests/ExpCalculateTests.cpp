/*
 * Checks CExpCalculate, which evaluates formula text with named values. The cases cover the
 * grammar and its failures, error positions, filling names into the text with three decimals,
 * "name:value" lists, simplifying text, and sharing values between copies. SetUp and TearDown
 * clear the keyword list, which outlives objects, so names one test registers cannot reach the
 * next. Calc sets err to a non-zero value first, so a Calculate that left err alone would not look
 * like success.
 */
#include <gtest/gtest.h>

#include "ExpCalculate.h"

namespace {
class ExpCalculateTest : public ::testing::Test {
 protected:
  void SetUp() override { CExpCalculate().ClearStaticKeyWord(); }
  void TearDown() override { CExpCalculate().ClearStaticKeyWord(); }

  static double Calc(CExpCalculate& calc, const wchar_t* text, int& err) {
    calc.SetExpr(text);
    err = 12345;
    return calc.Calculate(err);
  }
};

struct FormulaCase {
  const wchar_t* text;
  double value;
  bool good;
};

class FormulaTable : public ExpCalculateTest, public ::testing::WithParamInterface<FormulaCase> {};

TEST_P(FormulaTable, Calculates) {
  const FormulaCase& c = GetParam();
  CExpCalculate calc;
  // Names match without regard to case, as "round(l*3)" and "w_1*L" show.
  calc.SetVarValue(L"L", 2.5, false);
  calc.SetVarValue(L"LONGNAME", 2, false);
  calc.SetVarValue(L"W_1", 4, false);
  calc.SetVarValue(L"长", 2, false);
  calc.SetVarValue(L"墙高", 3, false);
  int err = 0;
  double value = Calc(calc, c.text, err);
  EXPECT_EQ(c.good, err == 0) << testing::PrintToString(std::wstring(c.text)) << " err " << err;
  EXPECT_NEAR(c.value, value, 1e-9) << testing::PrintToString(std::wstring(c.text));
}

// "2^3^2" gives 64, so '^' groups left: (2^3)^2. "-2^2" gives 4, so unary minus binds tighter.
// "2L+L" multiplies implicitly: 2*2.5+2.5 = 7.5. "round(7.5)" gives 8.
INSTANTIATE_TEST_SUITE_P(Values, FormulaTable,
                         ::testing::Values(FormulaCase{L"1+2*3", 7, true}, FormulaCase{L"(1+2)*3", 9, true},
                                           FormulaCase{L"2^3^2", 64, true}, FormulaCase{L"-2^2", 4, true},
                                           FormulaCase{L"1<5<9", 1, true}, FormulaCase{L"9>5>1", 1, true},
                                           FormulaCase{L"round(l*3)", 8, true}, FormulaCase{L"2L+L", 7.5, true},
                                           FormulaCase{L"LONGNAME+LONGNAME", 4, true}, FormulaCase{L"w_1*L", 10, true},
                                           FormulaCase{L"IIF(L>2,MAX(L,W_1,1),MIN(L,W_1))", 4, true},
                                           FormulaCase{L"长*3", 6, true}, FormulaCase{L"墙高*长+1", 7, true},
                                           FormulaCase{L"LEN('ABCD')*L", 10, true}));

// Every failure yields 0: division by zero, out-of-domain or overflowing functions, wrong argument
// counts, empty or dangling text, and unset names, CJK ones included.
INSTANTIATE_TEST_SUITE_P(Failures, FormulaTable,
                         ::testing::Values(FormulaCase{L"1/0", 0, false}, FormulaCase{L"SQRT(-4)+1", 0, false},
                                           FormulaCase{L"LOG(0)", 0, false}, FormulaCase{L"SIN()", 0, false},
                                           FormulaCase{L"IIF(1,2)", 0, false}, FormulaCase{L"EXP(1000)", 0, false},
                                           FormulaCase{L"", 0, false}, FormulaCase{L"*3", 0, false},
                                           FormulaCase{L"1+", 0, false}, FormulaCase{L"L+UNKNOWN", 0, false},
                                           FormulaCase{L"宽*3", 0, false}));

TEST_F(ExpCalculateTest, ParseErrorsCarryTheirPosition) {
  CExpCalculate calc;
  int err = 0;
  // A parse error puts its position in err, 2 and 3 here, and the value is 0.
  EXPECT_EQ(0, Calc(calc, L"1 2", err));
  EXPECT_EQ(2, err);
  EXPECT_EQ(0, Calc(calc, L"(1) + 2", err));
  EXPECT_EQ(3, err);
  Calc(calc, L"*3", err);
  EXPECT_NE(0, err);
}

TEST_F(ExpCalculateTest, KnownNameWithoutValueCountsZero) {
  CStringArray names;
  names.Add(L"h");
  // The registered name is known to every object; used without a value it counts 0 and is filled
  // in as "0".
  EXPECT_EQ(1, CExpCalculate::SetKeyWord(names));
  CExpCalculate calc;
  int err = 1;
  EXPECT_EQ(5, Calc(calc, L"H+5", err));
  EXPECT_EQ(0, err);
  EXPECT_EQ(CString(L"0+5"), calc.GetCalcedExpr());
}

TEST_F(ExpCalculateTest, ValuesOutsidePrintableRangeAreErrors) {
  CExpCalculate calc;
  calc.SetVarValue(L"BIG", 3e9, false);
  calc.SetVarValue(L"OK", 1, false);
  int err = 0;
  EXPECT_EQ(0, Calc(calc, L"BIG+1", err));
  EXPECT_NE(0, err);
  // A huge value of a name the text does not use does no harm, also in the retry.
  calc.SetVarValue(L"长", 2, false);
  EXPECT_EQ(7, Calc(calc, L"长+5", err));
  EXPECT_EQ(0, err);
}

TEST_F(ExpCalculateTest, FilledTextGrowsBeyondTheExpressionLimit) {
  CExpCalculate calc;
  calc.SetVarValue(L"A", 1234567.125, false);
  CString text(L"A");
  // 256 copies of A give 511 characters. Each copy fills to "1234567.125" (11 characters), so the
  // filled text is 256*11 + 255 = 3071 characters.
  for (int i = 0; i < 255; ++i) text += L"+A";
  ASSERT_EQ(511, text.GetLength());
  calc.SetExpr(text);
  int err = 1;
  EXPECT_NEAR(256 * 1234567.125, calc.Calculate(err), 1e-3);
  EXPECT_EQ(0, err);
  EXPECT_GT(calc.GetCalcedExpr().GetLength(), 3000);
}

TEST_F(ExpCalculateTest, SubstitutesWholeNamesWithThreeDecimals) {
  CExpCalculate calc;
  calc.SetVarValue(L"A", 1.23449, false);
  calc.SetVarValue(L"AB", 2.4996, false);
  calc.SetVarValue(L"B", 2, false);
  int err = 0;
  Calc(calc, L"AB+A+B+3A", err);
  EXPECT_EQ(0, err);
  // AB is taken whole before A. 2.4996 rounds to 2.500 and 1.23449 to 1.234; the whole value 2 is
  // written without decimals; "3A" becomes "3*1.234".
  EXPECT_EQ(CString(L"2.500+1.234+2+3*1.234"), calc.GetCalcedExpr());
  // A second Calculate evaluates the text already filled: new values have no effect.
  calc.SetVarValue(L"B", 100, false);
  EXPECT_NEAR(2.5 + 1.234 + 2 + 3 * 1.234, calc.Calculate(err), 1e-9);
}

TEST_F(ExpCalculateTest, SetVarValueFromList) {
  CExpCalculate calc;
  // Returns how many "name:value" parts it took.
  EXPECT_EQ(2, calc.SetVarValue(CString(L"LEN_A:2.5;W:3")));
  int err = 0;
  EXPECT_EQ(7.5, Calc(calc, L"LEN_A*W", err));
  // "bad" and "Y:1:2" are refused and the empty trailing part is skipped, so only X counts.
  EXPECT_EQ(1, calc.SetVarValue(CString(L"X:1;bad;Y:1:2;")));
  EXPECT_EQ(0, Calc(calc, L"W+X-1", err));  // the list replaced the old values: W counts 0
  EXPECT_EQ(0, err);
  EXPECT_EQ(0, calc.SetVarValue(CString()));

  calc.SetVarValue(L"A", 5, false);
  // With true, an existing value is kept, so A stays 5; with false, it is replaced, and "a" and
  // "A" are the same name.
  calc.SetVarValue(L"a", 1, true);
  EXPECT_EQ(5, Calc(calc, L"A", err));
  calc.SetVarValue(L"a", 1, false);
  EXPECT_EQ(1, Calc(calc, L"A", err));
}

TEST_F(ExpCalculateTest, CopiesShareValuesSafely) {
  auto source = std::make_unique<CExpCalculate>(CString(L"A*2"));
  source->SetVarValue(L"A", 3, false);
  CExpCalculate copy(*source);
  CExpCalculate assigned;
  assigned = *source;
  int err = 0;
  // The copy also took the source's text "A*2".
  EXPECT_EQ(6, copy.Calculate(err));

  assigned.SetVarValue(L"A", 4, false);  // seen by the source and the copy
  copy.SetExpr(L"A*2");
  EXPECT_EQ(8, copy.Calculate(err));
  source->SetExpr(L"A");
  EXPECT_EQ(4, source->Calculate(err));

  // The values outlive the object that made them.
  source.reset();
  copy.SetExpr(L"A+1");
  EXPECT_EQ(5, copy.Calculate(err));
  // Clearing through the copy clears the values that assigned sees too.
  copy.ClearAllValue();
  assigned.SetExpr(L"A+1");
  EXPECT_EQ(1, assigned.Calculate(err));
}

TEST_F(ExpCalculateTest, ValidExpMessages) {
  CExpCalculate calc;
  CString message;
  calc.SetExpr(L"1+2");
  EXPECT_TRUE(calc.ValidExp(message));
  EXPECT_TRUE(message.IsEmpty());

  calc.SetExpr(L"1/0");
  EXPECT_FALSE(calc.ValidExp(message));
  EXPECT_EQ(CString(L"除数为零"), message);

  calc.SetExpr(L"IIF(1,2)");
  EXPECT_FALSE(calc.ValidExp(message));
  EXPECT_EQ(CString(L"表达式非法"), message);

  calc.SetExpr(L"");
  EXPECT_FALSE(calc.ValidExp(message));
  EXPECT_EQ(CString(L"错误位置: 0"), message);

  calc.SetExpr(L"2+*3");
  EXPECT_FALSE(calc.ValidExp(message));
  // Empty text reports position 0; in "2+*3" the error is at 2.
  EXPECT_EQ(CString(L"错误位置: 2"), message);

  // The 600-character text is cut to its first 511 characters and reported too long, while 512
  // characters pass.
  calc.SetExpr(CString(L'1', 600));
  EXPECT_FALSE(calc.ValidExp(message));
  EXPECT_EQ(CString(L"字符太长,最长只能处理512个字符的表达式!"), message);
  EXPECT_EQ(511, calc.GetExpr().GetLength());

  calc.SetExpr(CString(L'1', 512));
  EXPECT_TRUE(calc.ValidExp(message));
}

TEST_F(ExpCalculateTest, SplitExprVarsListsNamesInOrder) {
  CExpCalculate calc;
  calc.SetVarValue(L"A", 1, false);
  calc.SetVarValue(L"B", 1, false);
  calc.SetExpr(L"a+b*a");
  CStringArray names;
  // Names are listed per use, in upper case, with repeats; text that fails to parse gives 0.
  ASSERT_EQ(3, calc.SplitExprVars(names));
  EXPECT_EQ(CString(L"A"), names[0]);
  EXPECT_EQ(CString(L"B"), names[1]);
  EXPECT_EQ(CString(L"A"), names[2]);
  calc.SetExpr(L"A+");
  EXPECT_EQ(0, calc.SplitExprVars(names));
}

TEST_F(ExpCalculateTest, PrepareParamsValue) {
  CExpCalculate calc;
  CString list(L"A:1+2;B:2*3;junk;C:1/0;D:sqrt(2.25)");
  // Each value is evaluated. "junk" is dropped and the failing "1/0" becomes 0, giving
  // "A:3;B:6;C:0;D:1.5"; an empty list gives false.
  EXPECT_TRUE(calc.PrepareParamsValue(list));
  EXPECT_EQ(CString(L"A:3;B:6;C:0;D:1.5"), list);
  CString empty;
  EXPECT_FALSE(calc.PrepareParamsValue(empty));
}

TEST_F(ExpCalculateTest, OptimizeTexts) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } exprCases[] = {
      {L"5+0", L"5"},   {L"3+0*5", L"3"},       {L"0*3+2", L"+2"}, {L"3+-2", L"3-2"},    {L"(*4)", L"(4)"},
      {L"2*()", L"2*"}, {L"10+0.5", L"10+0.5"}, {L"0", L"0"},      {L"2.0+1", L"2.0+1"}, {L"A0+1", L"A0+1"},
  };
  CExpCalculate calc;
  for (const auto& c : exprCases) {
    CString text(c.in);
    EXPECT_TRUE(calc.OptimizeExpr(text));
    EXPECT_STREQ(c.out, text.GetString()) << testing::PrintToString(std::wstring(c.in));
  }

  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } numCases[] = {{L"5+0", L"5"},       {L"5+0+3", L"5+3"},         {L"0+5", L"0+5"}, {L"105", L"105"},
                  {L"5+0.5", L"5+0.5"}, {L"1-0.25*2", L"1-0.25*2"}, {L"A+0", L"A"}};
  for (const auto& c : numCases) {
    wchar_t buffer[32] = {};
    wcscpy(buffer, c.in);
    EXPECT_TRUE(calc.OptimizeNumExpr(buffer));
    EXPECT_STREQ(c.out, buffer) << testing::PrintToString(std::wstring(c.in));
  }
}
// The parser's depth limit reaches the formula: a text that nests deeper is no valid
// formula and calculates to nothing.
TEST_F(ExpCalculateTest, FormulasNestedTooDeepAreInvalid) {
  // 510 minus signs and a 1 make 511 characters, within the length limit but nested deeper than
  // the parser allows.
  CExpCalculate calc(CString(std::wstring(510, L'-').c_str()) + L"1");
  CString message;
  EXPECT_FALSE(calc.ValidExp(message));
  EXPECT_NE(-1, message.Find(L"错误位置")) << message.GetString();
  int err = 0;
  EXPECT_EQ(0, calc.Calculate(err));
  EXPECT_NE(0, err);
}
}  // namespace
