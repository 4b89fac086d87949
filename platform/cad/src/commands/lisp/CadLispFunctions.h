#pragma once
// The functions of the host's LISP whose arguments are evaluated first: load, command, princ and
// its kin, strings, numbers, lists, system variables and findfile. Each checks its arguments and
// raises a CadLispError naming itself when they do not fit.
#include <string>
#include <vector>
#include "commands/lisp/CadLispValue.h"

class CadLispLoader;

class CadLispFunctions {
 public:
  // Applies the function of that (upper-case) name; false when the loader has no such function.
  static bool call(CadLispLoader& lisp, const std::wstring& name, const std::vector<CadLispValue>& args,
                   CadLispValue& result);
};
