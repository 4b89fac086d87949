#pragma once
// A value of the host's LISP: nil, T, a whole number, a real, a string, a symbol or a list. Lists
// are shared and never changed once made; a form read from a file keeps the line it starts on.
#include <memory>
#include <string>
#include <vector>

struct CadLispValue {
  enum Kind { Nil, True, Int, Real, Str, Sym, List };
  Kind kind = Nil;
  long long integer = 0;
  double real = 0;
  std::wstring text;  // a string's text; a symbol's name in upper case
  std::shared_ptr<const std::vector<CadLispValue>> items;
  int line = 0;  // the line of the file the form starts on (0: not read from a file)

  static CadLispValue nil() { return {}; }
  static CadLispValue t() {
    CadLispValue v;
    v.kind = True;
    return v;
  }
  static CadLispValue number(long long i) {
    CadLispValue v;
    v.kind = Int;
    v.integer = i;
    return v;
  }
  static CadLispValue realNumber(double r) {
    CadLispValue v;
    v.kind = Real;
    v.real = r;
    return v;
  }
  static CadLispValue string(std::wstring s) {
    CadLispValue v;
    v.kind = Str;
    v.text = std::move(s);
    return v;
  }
  static CadLispValue symbol(std::wstring upperName) {
    CadLispValue v;
    v.kind = Sym;
    v.text = std::move(upperName);
    return v;
  }
  // An empty list is nil.
  static CadLispValue list(std::vector<CadLispValue> items);
  static CadLispValue boolean(bool b) { return b ? t() : nil(); }

  bool isNil() const { return kind == Nil; }
  bool isNumber() const { return kind == Int || kind == Real; }
  double asReal() const { return kind == Int ? (double)integer : real; }
  // The items of a list; none for nil.
  const std::vector<CadLispValue>& elements() const;

  // As princ shows it (strings bare) or as prin1 does (strings quoted, escapes written back).
  std::wstring shown(bool quoted) const;
  // The same value as equal sees it (numbers by value, lists item by item).
  bool equals(const CadLispValue& other) const;
};
