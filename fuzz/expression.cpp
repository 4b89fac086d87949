// The formula evaluator: the parser and evaluation tree of one formula, and
// the calculator with variables over it. The input is the formula's UTF-8
// text.
#include "FuzzSupport.h"

#include <ExpCalculate.h>
#include <Expression.h>

namespace {
int AnyNameIsVariable(const wchar_t*) { return 1; }

void Evaluate(const std::wstring& text) {
  CExpression parser;
  parser.m_pfnIsVariable = &AnyNameIsVariable;
  if (parser.SetText(text.c_str()) == -1) {
    double value = 0;
    parser.Evaluate(value);
  }

  CExpCalculate calc(CString(text.c_str()));
  calc.SetVarValue(CString(L"A=1.5;B=-2;LEN=1e300"));
  CString message;
  if (calc.ValidExp(message)) {
    int err = 0;
    calc.Calculate(err);
  }
  CStringArray names;
  calc.SplitExprVars(names);
  CString optimized = calc.GetExpr();
  calc.OptimizeExpr(optimized);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = CodePage::FromUtf8(fuzz::Bytes(data, size));
  fuzz::RunOnStack(fuzz::kThreadStack, [&] { Evaluate(text); });
  return 0;
}
