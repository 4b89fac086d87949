#include "TakeoffFormula.h"

#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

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

// Whether the character at i ends a term, so that a "+" or "-" after it joins two terms: not
// another operator, an opening bracket or the "E" of a number's exponent.
bool IsTermEnd(const CString& text, int i) {
  const wchar_t c = text[i];
  if (c == L'*' || c == L'/' || c == L'+' || c == L'-' || c == L'(' || c == L'^') return false;
  if ((c == L'E' || c == L'e') && i > 0 && (std::iswdigit(text[i - 1]) || text[i - 1] == L'.')) return false;
  return true;
}

bool IsBalanced(const CString& piece) {
  int depth = 0;
  for (int i = 0; i < piece.GetLength(); ++i) {
    if (piece[i] == L'(') ++depth;
    if (piece[i] == L')') --depth;
  }
  return depth == 0;
}

bool IsTermStart(const CString& piece) { return !piece.IsEmpty() && (piece[0] == L'+' || piece[0] == L'-'); }

CString Refuse(const CString& why, CString* reason) {
  if (reason) *reason = why;
  return kError;
}

// The value of a formula the evaluator reads whole; the reason when it has none, with the
// error's place counted in the whole formula (the part begins after offset characters).
bool EvaluatePart(const CString& part, int offset, double& value, CString& why) {
  CExpCalculate calc;
  calc.SetExpr(part);
  int err = 0;
  value = calc.Calculate(err);
  if (err == 0 && std::isfinite(value)) return true;
  CString message;
  if (!calc.ValidExp(message)) {
    int place = 0;
    if (std::swscanf(message.GetString(), L"错误位置: %d", &place) == 1) message.Format(L"错误位置: %d", place + offset);
    why = L"计算式有误," + message + L"!";
  } else {
    why = std::isfinite(value) ? L"计算式无法计算!" : L"计算结果超出数值范围!";
  }
  return false;
}

}  // namespace

std::vector<CString> SplitAtTerms(const CString& formula, int maxChars) {
  std::vector<CString> pieces;
  const int length = formula.GetLength();
  int start = 0;
  while (length - start > maxChars) {
    // The piece ends before an operator that joins two terms (outside brackets, not a sign
    // after another operator or in a number's exponent): the next piece begins with it.
    int cut = 0, depth = 0;
    for (int i = start; i < start + maxChars; ++i) {
      const wchar_t c = formula[i];
      if (c == L'(') ++depth;
      if (c == L')' && depth > 0) --depth;
      if (i > start && depth == 0 && (c == L'+' || c == L'-') && IsTermEnd(formula, i - 1)) cut = i;
    }
    // No such place: cut at the limit.
    if (cut == 0) cut = start + maxChars;
    pieces.push_back(formula.Mid(start, cut - start));
    start = cut;
  }
  pieces.push_back(formula.Mid(start));
  return pieces;
}

CString Evaluate(const CString& formula, int nDecimals, CString* reason) {
  CString why;
  double value = 0;
  if (formula.GetLength() <= MaxFormulaChars()) {
    if (!EvaluatePart(formula, 0, value, why)) return Refuse(why, reason);
  } else {
    // A sum of terms longer than the evaluator reads is added up in parts, each part a run of
    // whole terms; anything but a sum (a comparison, a term longer than a part) is refused.
    if (formula.FindOneOf(L"<>=&|!,;") >= 0) {
      why.Format(L"计算式超过%d个字符且不是各项之和,无法计算!", MaxFormulaChars());
      return Refuse(why, reason);
    }
    const std::vector<CString> pieces = SplitAtTerms(formula, MaxFormulaChars());
    int offset = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const CString& piece = pieces[i];
      // A piece that leaves a bracket open, or that the next one does not continue with an
      // operator, was cut inside a term.
      if (i + 1 < pieces.size() && (!IsTermStart(pieces[i + 1]) || !IsBalanced(piece))) {
        // Counted from 1, after the operator that begins the piece.
        why.Format(L"计算式第%d个字符起的一项超过%d个字符,无法计算!", offset + (i > 0 ? 2 : 1), MaxFormulaChars());
        return Refuse(why, reason);
      }
      // A part after the first starts with its operator: "+" is dropped, "-" stays a sign.
      const bool plus = i > 0 && piece[0] == L'+';
      double part = 0;
      if (!EvaluatePart(plus ? piece.Mid(1) : piece, offset + (plus ? 1 : 0), part, why)) return Refuse(why, reason);
      value += part;
      offset += piece.GetLength();
    }
    if (!std::isfinite(value)) return Refuse(L"计算结果超出数值范围!", reason);
  }
  if (reason) reason->Empty();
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
