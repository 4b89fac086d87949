// The arithmetic of the take-off assistant panel's formula: the term a result adds, the value the
// formula shows, and the numbers typed into the panel's boxes. Free of windows, so that every
// text a user may type can be run through it.
#pragma once

#include <win/Platform.h>

namespace TakeoffFormula {

// The text shown when the formula has no value.
AFX_EXT_CLASS extern const wchar_t* const kError;

// The longest formula the evaluator reads whole; a longer one has no value.
AFX_EXT_CLASS int MaxFormulaChars();

// The value of the formula with the decimals, or kError when the evaluator rejects it (bad
// syntax, division by zero, a name without a value) or cannot read all of it.
AFX_EXT_CLASS CString Evaluate(const CString& formula, int nDecimals);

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
