#pragma once
// What ends an evaluation of the host's LISP: the message, the function that raised it and the
// line of the form it stood in (the file is the loader's to add).
#include <string>

struct CadLispError {
  std::wstring function;  // upper case; empty when no function was being applied
  std::wstring message;
  int line = 0;
};
