#pragma once
// Reads the text of a LISP file or of a command-line expression into forms: lists, quoted
// forms, strings (with the escapes \" \\ \n \t \r \e), whole numbers, reals and symbols;
// comments run from ";" to the end of the line, or from ";|" to "|;". Each form keeps the line
// it starts on. A form that is not closed, or a ")" without its "(", is a CadLispError.
#include <string>
#include <vector>
#include "commands/lisp/CadLispValue.h"

class CadLispReader {
 public:
  explicit CadLispReader(const std::wstring& text, int firstLine = 1) : m_text(text), m_line(firstLine) {}
  // Every form of the text, in order.
  std::vector<CadLispValue> readAll();

 private:
  bool skipBlank();
  CadLispValue readForm();
  CadLispValue readAtom();
  CadLispValue readString();

  const std::wstring& m_text;
  size_t m_at = 0;
  int m_line;
};
