#include "TakeoffFormula.h"

#include <climits>
#include <cmath>
#include <cwchar>

#include "ExpCalculate.h"
#include "StringUtils.h"

namespace TakeoffFormula {

const wchar_t* const kError = L"Error";

// The evaluator keeps the first kMaxExprChars - 1 characters of a formula and drops the rest
// without a word; a formula it would cut is refused rather than shown with a wrong value.
int MaxFormulaChars() { return CExpCalculate::kMaxExprChars - 1; }

namespace {

CString FormatNumber(double dValue, int nDecimals) {
  // Wide enough for the largest double with six decimals.
  TCHAR buffer[400] = L"";
  StringUtils::Double2String(dValue, nDecimals, buffer);
  return buffer;
}

}  // namespace

CString Evaluate(const CString& formula, int nDecimals) {
  if (formula.GetLength() > MaxFormulaChars()) return kError;
  CExpCalculate calc;
  calc.SetExpr(formula);
  int err = 0;
  const double value = calc.Calculate(err);
  if (err != 0 || !std::isfinite(value)) return kError;
  return FormatNumber(value, nDecimals);
}

CString MakeTerm(bool bFormulaEmpty, const CString& strOperator, double dValue, int nDecimals, int nMultiplier) {
  const CString number = FormatNumber(dValue, nDecimals);
  CString term;
  if (bFormulaEmpty)
    term = strOperator.CompareNoCase(L"-") == 0 ? L"-" + number : number;
  else
    term.Format(L"%s%s", strOperator.GetString(), number.GetString());
  if (nMultiplier != 1) term.AppendFormat(L"*%d", nMultiplier);
  return term;
}

int ParseMultiplier(const CString& text) {
  const long value = std::wcstol(text.GetString(), nullptr, 10);
  if (value <= 0) return 1;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

double ParseElevation(const CString& text) {
  // "inf" and "nan" convert too; neither is a height a line can be drawn with.
  const double value = std::wcstod(text.GetString(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

}  // namespace TakeoffFormula
