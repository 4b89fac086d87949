// The take-off assistant panel's formula: any text a user types into the formula box is
// evaluated, and typed operators, multipliers and heights are read. The input is UTF-8 text.
#include "FuzzSupport.h"

#include <TakeoffFormula.h>

#include <cmath>

namespace {

void Run(const std::wstring& text) {
  const CString typed(text.c_str());
  for (int decimals = 0; decimals <= 3; ++decimals) {
    const CString result = TakeoffFormula::Evaluate(typed, decimals);
    if (result.IsEmpty()) std::abort();  // a value or the error, never nothing
  }
  const int multiplier = TakeoffFormula::ParseMultiplier(typed);
  if (multiplier < 1) std::abort();
  const double height = TakeoffFormula::ParseElevation(typed);
  if (!std::isfinite(height)) std::abort();
  // The typed text as the operator of a term, and the formula it makes.
  const CString term = TakeoffFormula::MakeTerm(false, typed, 12.5, 3, multiplier);
  TakeoffFormula::Evaluate(L"1" + term, 3);
  TakeoffFormula::Evaluate(typed + term, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = CodePage::FromUtf8(fuzz::Bytes(data, size));
  fuzz::RunOnStack(fuzz::kThreadStack, [&] { Run(text); });
  return 0;
}
