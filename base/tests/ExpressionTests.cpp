/*
 * Checks CExpression, the formula reader. SetText parses a text and returns -1 on success or the
 * position where reading stopped. Evaluate then returns an error code (0 for none, -1 when no
 * formula was read) and writes the result into its argument. Parameterised tables cover operators,
 * comparisons, functions and evaluation errors. Separate tests cover parse failures, the rewriting
 * of the text before parsing, the hook that decides which names are variables, the nesting limit
 * kMaxDepth in both parsing and evaluation, and the function table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <pthread.h>
#include <string>

#include "Expression.h"
#include "TestPaths.h"

namespace {
// Expected result of "2PI" and DTOR(180); cases are compared to within 1e-9.
const double kPi = 3.141592653589793;

// Variable hook for m_pfnIsVariable that accepts only "A" and "B" in upper case; "a+b*a" is still
// accepted, so names reach the hook already upper-cased.
int AcceptAB(const wchar_t* name) { return std::wstring(name) == L"A" || std::wstring(name) == L"B"; }

// One row of the evaluation tables: the formula, its expected result and the code Evaluate must
// return.
struct EvalCase {
  const wchar_t* text;
  double value;
  int error;
};

class ExpressionEvaluates : public ::testing::TestWithParam<EvalCase> {};

TEST_P(ExpressionEvaluates, ValueAndError) {
  const EvalCase& c = GetParam();
  CExpression e;
  // A parse failure here would make the rest of the case meaningless, so it stops the case.
  ASSERT_EQ(-1, e.SetText(c.text)) << "text: " << testing::PrintToString(std::wstring(c.text));
  // The odd start value shows up as a mismatch if Evaluate never writes the result.
  double value = -12345;
  EXPECT_EQ(c.error, e.Evaluate(value));
  EXPECT_NEAR(c.value, value, 1e-9) << testing::PrintToString(std::wstring(c.text));
}

// "2^3^2" is 64, so powers group from the left, and "-2^2" is 4, so the sign binds tighter than
// the power. "1.2.3+1" gives 2.2: the second point and its digits are dropped. "2PI" gives pi
// because a number directly before a name is dropped. Division by zero returns code 1 with the
// listed values.
INSTANTIATE_TEST_SUITE_P(Operators, ExpressionEvaluates,
                         ::testing::Values(EvalCase{L"1+2*3", 7, 0}, EvalCase{L"(1+2)*3", 9, 0},
                                           EvalCase{L"10-4-3", 3, 0}, EvalCase{L"2^3^2", 64, 0},
                                           EvalCase{L"-2^2", 4, 0}, EvalCase{L"--2", 2, 0}, EvalCase{L"3*-2", -6, 0},
                                           EvalCase{L"|2-5|", 3, 0}, EvalCase{L"1.2.3+1", 2.2, 0},
                                           EvalCase{L"2PI", kPi, 0}, EvalCase{L" 1 + 2 ", 3, 0},
                                           EvalCase{L"(1)+ 2", 3, 0}, EvalCase{L"8/0", -8000, 1},
                                           EvalCase{L"1/0+1", -999, 1}));

// Chained comparisons hold only when every pair holds, and "=>" reads as ">=". "5 AND 1" is 0
// although joined comparisons give 1. "2>1 OR 1/0" reports no division error once the left side is
// true. Quoted strings compare without regard to case.
INSTANTIATE_TEST_SUITE_P(Comparisons, ExpressionEvaluates,
                         ::testing::Values(EvalCase{L"1<5<9", 1, 0}, EvalCase{L"9>5>1", 1, 0}, EvalCase{L"1<9<5", 0, 0},
                                           EvalCase{L"3>=3", 1, 0}, EvalCase{L"3=>4", 0, 0}, EvalCase{L"2<=1", 0, 0},
                                           EvalCase{L"2!=2", 0, 0}, EvalCase{L"2<>3", 1, 0}, EvalCase{L"2==2", 1, 0},
                                           EvalCase{L"2=2", 1, 0}, EvalCase{L"5 AND 1", 0, 0},
                                           EvalCase{L"(2>1) AND (3>2)", 1, 0}, EvalCase{L"(2>1)&&(3>2)", 1, 0},
                                           EvalCase{L"2>1 OR 1/0", 1, 0}, EvalCase{L"1>2||2>1", 1, 0},
                                           EvalCase{L"0!0", 1, 0}, EvalCase{L"0!3", 0, 0},
                                           EvalCase{L"'ABC'='abc'", 1, 0}, EvalCase{L"'A'<'b'", 1, 0}));

// ROUND takes halves away from zero and INT cuts toward zero. FLOOR and CEIL treat values within a
// tiny distance of a whole number as that number: FLOOR(2.9999999999) is 3 and CEIL(3.00000000001)
// is 3. IIF reports no error from the branch it does not take, and with one argument returns that
// argument. LEN of a number is 0, and INT(2^40) stops at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Functions, ExpressionEvaluates,
    ::testing::Values(EvalCase{L"SIN(PI/2)", 1, 0}, EvalCase{L"sina(90)", 1, 0}, EvalCase{L"COSA(180)", -1, 0},
                      EvalCase{L"DTOR(180)", kPi, 0}, EvalCase{L"RTOD(PI)", 180, 0}, EvalCase{L"TANA(45)", 1, 0},
                      EvalCase{L"CTGA(45)", 1, 0}, EvalCase{L"EXP(0)+LOG(1)", 1, 0}, EvalCase{L"SQRT(16)", 4, 0},
                      EvalCase{L"ROUND(2.5)", 3, 0}, EvalCase{L"ROUND(-2.5)", -3, 0}, EvalCase{L"ROUND(2.4999)", 2, 0},
                      EvalCase{L"INT(-2.7)", -2, 0}, EvalCase{L"FLOOR(-2.7)", -3, 0},
                      EvalCase{L"FLOOR(2.9999999999)", 3, 0}, EvalCase{L"CEIL(3.00000000001)", 3, 0},
                      EvalCase{L"CEIL(3.2)", 4, 0}, EvalCase{L"ABS(-4)", 4, 0}, EvalCase{L"MAX(3,7,5)", 7, 0},
                      EvalCase{L"MIN(3)", 3, 0}, EvalCase{L"MIN(4,-1,2)", -1, 0},
                      EvalCase{L"MAX(1,MIN(8,6),IIF(0,9,2))", 6, 0}, EvalCase{L"IIF(1,10,20)", 10, 0},
                      EvalCase{L"IIF(0,10,20)", 20, 0}, EvalCase{L"IIF(2>1,10,1/0)", 10, 0}, EvalCase{L"IIF(7)", 7, 0},
                      EvalCase{L"LEN('ABC')", 3, 0}, EvalCase{L"LEN(5)", 0, 0}, EvalCase{L"INT(2^40)", 2147483647, 0}));

// Code 5 is for IIF with two arguments, 10 for an empty argument or empty string, and 4 for math
// arguments out of range. A failed call still leaves a value: MAX(1,,3) gives 3, and SQRT(-4)+1
// gives 1, so the failed root counts as 0.
INSTANTIATE_TEST_SUITE_P(Errors, ExpressionEvaluates,
                         ::testing::Values(EvalCase{L"IIF(1,10)", 0, 5}, EvalCase{L"IIF(0,10)", 0, 5},
                                           EvalCase{L"SIN()", 0, 10}, EvalCase{L"MAX(1,,3)", 3, 10},
                                           EvalCase{L"SQRT(-4)+1", 1, 4}, EvalCase{L"LOG(0)", 0, 4},
                                           EvalCase{L"ASIN(2)", 0, 4}, EvalCase{L"EXP(1000)", 0, 4},
                                           EvalCase{L"''", 0, 10}));

struct ParseFailure {
  const wchar_t* text;
  int position;
};

class ExpressionRejects : public ::testing::TestWithParam<ParseFailure> {};

// After a refused text, Evaluate returns -1 and sets the value to 0; it starts at 5 so the write
// is visible.
TEST_P(ExpressionRejects, AtPosition) {
  const ParseFailure& c = GetParam();
  CExpression e;
  EXPECT_EQ(c.position, e.SetText(c.text)) << testing::PrintToString(std::wstring(c.text));
  double value = 5;
  EXPECT_EQ(-1, e.Evaluate(value));
  EXPECT_EQ(0, value);
}

// Positions mark where reading stopped. For "1 2" that is the second number. "(1) + 2" stops at 3
// even though "(1)+ 2" parses. "X+1" stops at 1, just past a name that no hook accepts.
INSTANTIATE_TEST_SUITE_P(Texts, ExpressionRejects,
                         ::testing::Values(ParseFailure{L"", 0}, ParseFailure{L"*3", 0}, ParseFailure{L"1 2", 2},
                                           ParseFailure{L"(1) + 2", 3}, ParseFailure{L"1+", 2},
                                           ParseFailure{L"(1+2", 4}, ParseFailure{L"'ABC", 0}, ParseFailure{L"!1", 0},
                                           ParseFailure{L"SIN 1", 4}, ParseFailure{L"MAX(1;2)", 5},
                                           ParseFailure{L"X+1", 1}));

TEST(Expression, RewritesTextBeforeParsing) {
  CExpression e;
  // SetText's result is ignored here; only the rewritten text is compared.
  e.SetText(L"a<=5<=b and 1>=2");
  // Lower case is raised, each two-character operator and "and" become one control character, and
  // the chain a<=5<=b is split into two comparisons that both carry the middle 5.
  EXPECT_EQ(std::wstring(L"A\x05"
                         L"5\x08"
                         L"5\x05"
                         L"B\x08"
                         L"1\x04"
                         L"2"),
            e.GetText());
  // A middle operand with a decimal point is not rewritten.
  e.SetText(L"1<2.5<3");
  EXPECT_EQ(std::wstring(L"1<2.5<3"), e.GetText());
}

TEST(Expression, NameTestDecidesVariables) {
  CExpression e;
  e.m_pfnIsVariable = AcceptAB;
  ASSERT_EQ(-1, e.SetText(L"a+b*a"));
  // m_szVarNames collects each use with a leading comma, and repeats are kept.
  EXPECT_EQ(std::wstring(L",A,B,A"), e.m_szVarNames);
  double value = 0;
  EXPECT_EQ(0, e.Evaluate(value));
  // Each accepted variable evaluates to 1000000 here, so a+b*a is 1e6 + 1e12.
  EXPECT_EQ(1000000.0 + 1000000.0 * 1000000.0, value);

  // A variable directly after a number stands for the operand; the number is dropped.
  ASSERT_EQ(-1, e.SetText(L"2A"));
  e.Evaluate(value);
  EXPECT_EQ(1000000.0, value);

  CExpression rejecting;
  rejecting.m_pfnIsVariable = AcceptAB;
  // The refused name "C_1" ends the text, so the position returned is 7, its end. m_szVarNames
  // then holds only that name.
  EXPECT_EQ(7, rejecting.SetText(L"A+B+C_1"));
  EXPECT_EQ(std::wstring(L"C_1"), rejecting.m_szVarNames);

  CExpression noTest;
  // Without a hook every name is refused, here at position 1, just after "A".
  EXPECT_EQ(1, noTest.SetText(L"A"));
}

TEST(Expression, StringConcatenationStaysAString) {
  CExpression e;
  // 'A'+'B' joins to 'AB', which equals 'ab' under the case-blind comparison, so the result is 1.
  ASSERT_EQ(-1, e.SetText(L"'A'+'B'='ab'"));
  double value = 0;
  EXPECT_EQ(0, e.Evaluate(value));
  EXPECT_EQ(1, value);
}

TEST(Expression, NewTextReplacesTree) {
  CExpression e;
  ASSERT_EQ(-1, e.SetText(L"1+1"));
  // The failed parse drops the tree of "1+1", so Evaluate returns -1 instead of 2.
  EXPECT_EQ(2, e.SetText(L"1+"));
  double value = 0;
  EXPECT_EQ(-1, e.Evaluate(value));
}

std::wstring Repeat(const std::wstring& piece, int times) {
  std::wstring text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Reads a file from the source tree's fuzz regression folder and widens each byte to one wchar_t.
// An empty result is flagged, because it means the file was not found.
std::wstring ReadCorpus(const char* name) {
  std::ifstream in(std::string(KTN_SOURCE_DIR) + "/fuzz/regression/expr-crafted/" + name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(bytes.empty()) << name;
  return std::wstring(bytes.begin(), bytes.end());
}

// Every level of a formula is a call of the parser and of the evaluation: formulas nested
// deeper than the limit are refused with their own error, not read until the stack runs out.
TEST(Expression, FormulasNestedTooDeepAreRefused) {
  const int n = CExpression::kMaxDepth;
  // Each pair sits exactly at the limit and one step past it, for brackets, signs, plus chains,
  // powers and nested calls. An argument list of n+1 values also fails. Bracketed chains count
  // toward depth together with the chain outside them: 300 inside plus 300 outside fails, while
  // 200 plus 300 passes.
  const struct {
    std::wstring text;
    bool parses;
  } cases[] = {
      {Repeat(L"(", n) + L"1" + Repeat(L")", n), true},
      {Repeat(L"(", n + 1) + L"1" + Repeat(L")", n + 1), false},
      {Repeat(L"-", n) + L"1", true},
      {Repeat(L"-", n + 1) + L"1", false},
      {L"1" + Repeat(L"+1", n), true},
      {L"1" + Repeat(L"+1", n + 1), false},
      {L"2" + Repeat(L"^1", n + 1), false},
      // a chain hangs its first operand, a bracketed chain of its own, below all its operators
      {L"(1" + Repeat(L"+1", 300) + L")" + Repeat(L"*1", 300), false},
      {L"(1" + Repeat(L"+1", 200) + L")" + Repeat(L"*1", 300), true},
      {Repeat(L"SIN(", n + 1) + L"1" + Repeat(L")", n + 1), false},
      {L"MAX(1" + Repeat(L",1", n) + L")", false},
      {ReadCorpus("parens-5000.txt"), false},
      {ReadCorpus("pow-8000.txt"), false},
      {ReadCorpus("minus-16000.txt"), false},
  };
  for (const auto& c : cases) {
    CExpression e;
    // The first 12 characters label a failing case without printing thousands.
    const std::wstring head = c.text.substr(0, 12);
    if (c.parses) {
      EXPECT_EQ(-1, e.SetText(c.text.c_str())) << testing::PrintToString(head);
      EXPECT_EQ(CExpression::errNone, e.m_nError);
      double value = 0;
      EXPECT_EQ(CExpression::errNone, e.Evaluate(value));
    } else {
      // A refused formula must say errTooDeep rather than some other parse error, and it leaves no
      // tree to evaluate.
      EXPECT_NE(-1, e.SetText(c.text.c_str())) << testing::PrintToString(head);
      EXPECT_EQ(CExpression::errTooDeep, e.m_nError) << testing::PrintToString(head);
      double value = 5;
      EXPECT_EQ(-1, e.Evaluate(value));
      EXPECT_EQ(0, value);
    }
  }
}

// The deepest formulas accepted are read and evaluated within the stack a thread of the
// platform has (1 MB; four times that for AddressSanitizer's larger frames).
TEST(Expression, DeepestAcceptedFormulasFitTheStackOfAThread) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const size_t stack = size_t(4) << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  const size_t stack = size_t(4) << 20;
#else
  const size_t stack = size_t(1) << 20;
#endif
#else
  const size_t stack = size_t(1) << 20;
#endif
  // The thread function must be a lambda without captures so it converts to pthread's function
  // pointer, so the count lives in a static. It is reset in case the test runs more than once in a
  // process.
  static int evaluated;
  evaluated = 0;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The limit is checked against this stack size rather than the test runner's own stack.
  pthread_attr_setstacksize(&attr, stack);
  pthread_t thread;
  auto work = [](void*) -> void* {
    const int n = CExpression::kMaxDepth;
    // The power chain uses n-1 operators; the other four texts sit at the full limit n.
    const std::wstring texts[] = {Repeat(L"(", n) + L"1" + Repeat(L")", n), Repeat(L"-", n) + L"1",
                                  L"1" + Repeat(L"+1", n), L"2" + Repeat(L"^1", n - 1),
                                  Repeat(L"SIN(", n) + L"0" + Repeat(L")", n)};
    for (const std::wstring& text : texts) {
      CExpression e;
      double value = 0;
      // A text is counted only when it both parses and evaluates without error, so 5 means all
      // passed.
      if (e.SetText(text.c_str()) == -1 && e.Evaluate(value) == CExpression::errNone) ++evaluated;
    }
    return nullptr;
  };
  ASSERT_EQ(0, pthread_create(&thread, &attr, work, nullptr));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(5, evaluated);
}

TEST(Expression, ANewTextStartsFromNoNamesAndNoError) {
  CExpression e;
  e.m_pfnIsVariable = AcceptAB;
  ASSERT_EQ(-1, e.SetText(L"A+B"));
  ASSERT_EQ(-1, e.SetText(L"B*2"));
  EXPECT_EQ(std::wstring(L",B"), e.m_szVarNames);
  // 600 brackets exceed the limit, so this parse fails with errTooDeep and records no variable.
  EXPECT_NE(-1, e.SetText((Repeat(L"(", 600) + L"A").c_str()));
  ASSERT_EQ(CExpression::errTooDeep, e.m_nError);
  // A fresh text must clear both the stored error and the names left by earlier texts.
  ASSERT_EQ(-1, e.SetText(L"1"));
  EXPECT_EQ(CExpression::errNone, e.m_nError);
  EXPECT_TRUE(e.m_szVarNames.empty());
}

TEST(Expression, FunctionTableHas27Rows) {
  int count = 0;
  const CExpression::FuncInfo* table = CExpression::FunctionTable(count);
  ASSERT_EQ(27, count);
  // The ids of the first and last rows bound the table.
  EXPECT_EQ(150, table[0].id);
  EXPECT_EQ(177, table[26].id);
  EXPECT_STREQ(L"四舍五入", table[14].description);
}
}  // namespace
