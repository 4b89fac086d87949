// The arithmetic of the take-off assistant panel's formula: the term a result adds, the value the
// formula shows, and the numbers typed into the panel's boxes. Free of windows, so that every
// text a user may type can be run through it.
#pragma once

#include <vector>

#include <win/Platform.h>

namespace TakeoffFormula {

// The text shown when the formula has no value.
AFX_EXT_CLASS extern const wchar_t* const kError;

// The longest formula the evaluator reads whole; a longer sum is added up in parts.
AFX_EXT_CLASS int MaxFormulaChars();

// The formula in pieces of at most maxChars characters, in order; together they are the
// formula. A piece ends before an operator joining two terms (outside brackets) where there is
// one in reach, so each later piece begins with its "+" or "-"; else it is cut at the limit.
AFX_EXT_CLASS std::vector<CString> SplitAtTerms(const CString& formula, int maxChars);

// The value of the formula with the decimals, or kError when it has none (bad syntax, division
// by zero, a value out of range, a formula longer than the evaluator reads that is no sum of
// terms it can read); reason, when given, then says why in the user's words, else is emptied.
AFX_EXT_CLASS CString Evaluate(const CString& formula, int nDecimals, CString* reason = nullptr);

// The term one result adds: the number with the decimals, after the operator when the formula
// already holds something; a first term keeps only a minus sign (compared without case). A
// multiplier other than 1 is appended as "*n".
AFX_EXT_CLASS CString MakeTerm(bool bFormulaEmpty, const CString& strOperator, double dValue, int nDecimals,
                               int nMultiplier);

// The multiplier typed or chosen: an integer; 0, less, or text that is no number give 1.
AFX_EXT_CLASS int ParseMultiplier(const CString& text);

// The elevation typed or chosen, by the C run time's decimal conversion; text that is no number
// (or converts to no finite number) gives 0.
AFX_EXT_CLASS double ParseElevation(const CString& text);

}  // namespace TakeoffFormula
