/*
 * Provides the built-in LISP functions that the loader calls by upper-case name. call looks the
 * name up in a map built once on first use and runs its lambda with the loader, the name and the
 * evaluated arguments. Each lambda checks its arguments through a Check, whose fail goes to the
 * loader and never returns, so a function stops at its first bad argument. Values cross to the
 * host as resbufs through toResbuf and come back through fromResbuf. Printing, loading, command
 * running and file search use the loader's members through CadLispFunctionsAccess.
 */
#include "commands/lisp/CadLispFunctions.h"

#include <cmath>
#include <cwchar>
#include <functional>
#include <map>

#include "cad/AcDbSymbolTable.h"
#include "cad/AcEd.h"
#include "cad/AcResbuf.h"
#include "cad/CadCommandLine.h"
#include "cad/CadLispLoader.h"
#include "cad/CadSupportPath.h"

namespace {
using Args = std::vector<CadLispValue>;
using Fn = std::function<CadLispValue(CadLispLoader&, const std::wstring&, const Args&)>;

// The checks every function shares; the loader's fail names the function and the line.
struct Check {
  CadLispLoader& lisp;
  const std::wstring& name;
  const Args& args;
  [[noreturn]] void fail(const std::wstring& message) const;
  // Bounds are inclusive. Variadic functions pass SIZE_MAX as the upper bound, and some functions
  // skip count altogether.
  void count(size_t least, size_t most) const {
    if (args.size() < least) fail(L"参数太少");
    if (args.size() > most) fail(L"参数太多");
  }
  // The index is not bounds-checked, so callers call count first or loop only below args.size().
  const std::wstring& text(size_t i) const {
    if (args[i].kind != CadLispValue::Str) fail(L"参数类型错误: " + args[i].shown(true) + L" 不是字符串");
    return args[i].text;
  }
  const CadLispValue& number(size_t i) const {
    if (!args[i].isNumber()) fail(L"参数类型错误: " + args[i].shown(true) + L" 不是数");
    return args[i];
  }
  long long whole(size_t i) const {
    if (args[i].kind != CadLispValue::Int) fail(L"参数类型错误: " + args[i].shown(true) + L" 不是整数");
    return args[i].integer;
  }
  // Nil counts as a list, so functions that take a list accept nil and work on its elements.
  const std::vector<CadLispValue>& list(size_t i) const {
    if (args[i].kind != CadLispValue::List && !args[i].isNil())
      fail(L"参数类型错误: " + args[i].shown(true) + L" 不是列表");
    return args[i].elements();
  }
};
}  // namespace

// Reaches the loader's private parts for the functions below.
class CadLispFunctionsAccess {
 public:
  [[noreturn]] static void fail(CadLispLoader& l, const std::wstring& f, const std::wstring& m) { l.fail(f, m); }
  static CadCommandLine& commandLine(CadLispLoader& l) { return l.m_commandLine; }
  static const CadSupportPath& supportPath(CadLispLoader& l) { return l.m_supportPath; }
  static CadLispValue load(CadLispLoader& l, const std::wstring& file) { return l.loadForms(file); }
};

// This is defined here because it forwards through CadLispFunctionsAccess, which is declared after
// Check.
void Check::fail(const std::wstring& message) const { CadLispFunctionsAccess::fail(lisp, name, message); }

namespace {
// Numbers: whole while every argument is whole, else real.
CadLispValue arithmetic(const Check& c, wchar_t op) {
  // With no arguments, (*) gives 1, and (+), (-) and (/) give 0.
  if (c.args.empty()) return CadLispValue::number(op == L'*' ? 1 : 0);
  // Every argument is type-checked before any computing begins.
  for (size_t i = 0; i < c.args.size(); ++i) c.number(i);
  bool whole = true;
  for (const auto& a : c.args) whole = whole && a.kind == CadLispValue::Int;
  if (c.args.size() == 1 && op == L'-') {
    // A single argument to - is negated, so (- 5) gives -5. A single argument to any other
    // operator is returned as it is, so (/ 4) gives 4.
    return whole ? CadLispValue::number(-c.args[0].integer) : CadLispValue::realNumber(-c.args[0].real);
  }
  if (whole) {
    long long acc = c.args[0].integer;
    for (size_t i = 1; i < c.args.size(); ++i) {
      long long v = c.args[i].integer;
      if (op == L'+') acc += v;
      if (op == L'-') acc -= v;
      if (op == L'*') acc *= v;
      if (op == L'/') {
        if (v == 0) c.fail(L"除数为零");
        // Whole division truncates, so (/ 7 2) gives 3, while (/ 7 2.0) takes the real path and
        // gives 3.5.
        acc /= v;
      }
    }
    return CadLispValue::number(acc);
  }
  // One real argument makes every argument real through asReal, so (+ 1 2.5) gives 3.5.
  double acc = c.args[0].asReal();
  for (size_t i = 1; i < c.args.size(); ++i) {
    double v = c.args[i].asReal();
    if (op == L'+') acc += v;
    if (op == L'-') acc -= v;
    if (op == L'*') acc *= v;
    if (op == L'/') {
      if (v == 0) c.fail(L"除数为零");
      acc /= v;
    }
  }
  return CadLispValue::realNumber(acc);
}

// Comparisons over numbers, or over strings.
CadLispValue compare(const Check& c, const std::function<bool(int)>& holds) {
  // A single argument has no pairs to test, so (< 5) gives T.
  c.count(1, SIZE_MAX);
  for (size_t i = 0; i + 1 < c.args.size(); ++i) {
    const auto &a = c.args[i], &b = c.args[i + 1];
    int order;
    if (a.isNumber() && b.isNumber()) {
      // Ints and reals are compared as reals, so (= 1 1.0) gives T.
      order = a.asReal() < b.asReal() ? -1 : (a.asReal() > b.asReal() ? 1 : 0);
    } else if (a.kind == CadLispValue::Str && b.kind == CadLispValue::Str) {
      // Strings are ordered by wide-character code unit, and the result is folded to -1, 0 or 1
      // for holds.
      order = a.text.compare(b.text);
      order = order < 0 ? -1 : (order > 0 ? 1 : 0);
    } else {
      c.fail(L"参数类型错误: 不能比较 " + a.shown(true) + L" 和 " + b.shown(true));
    }
    // Only adjacent pairs are tested, and the first failing pair gives nil. For example, (< 1 3 2)
    // fails at 3 and 2.
    if (!holds(order)) return CadLispValue::nil();
  }
  return CadLispValue::t();
}

// A system variable's value as LISP sees it.
CadLispValue fromResbuf(const resbuf& rb) {
  switch (rb.restype) {
    case RTSHORT: return CadLispValue::number(rb.resval.rint);
    case RTLONG: return CadLispValue::number(rb.resval.rlong);
    case RTREAL: return CadLispValue::realNumber(rb.resval.rreal);
    // A null string pointer becomes an empty string.
    case RTSTR: return CadLispValue::string(rb.resval.rstring ? rb.resval.rstring : L"");
    case RTPOINT:
      // A 2D point becomes a two-element list of reals, and a 3D point becomes a three-element
      // list.
      return CadLispValue::list(
          {CadLispValue::realNumber(rb.resval.rpoint[0]), CadLispValue::realNumber(rb.resval.rpoint[1])});
    case RT3DPOINT:
      return CadLispValue::list({CadLispValue::realNumber(rb.resval.rpoint[0]),
                                 CadLispValue::realNumber(rb.resval.rpoint[1]),
                                 CadLispValue::realNumber(rb.resval.rpoint[2])});
    default: return CadLispValue::nil();
  }
}

// A value handed to the host (a command's answer, a variable's value); null for what the host
// cannot take.
resbuf* toResbuf(const CadLispValue& v) {
  switch (v.kind) {
    case CadLispValue::Int:
      // Values in the 16-bit range go as RTSHORT. A value such as 40000 goes as RTLONG.
      if (v.integer >= -32768 && v.integer <= 32767) return cadRbShort(RTSHORT, (int)v.integer);
      {
        resbuf* rb = acutNewRb(RTLONG);
        rb->resval.rlong = (Adesk::Int32)v.integer;
        return rb;
      }
    case CadLispValue::Real: return cadRbReal(RTREAL, v.real);
    case CadLispValue::Str: return cadRbText(RTSTR, v.text.c_str());
    case CadLispValue::List: {
      const auto& p = v.elements();
      // Only lists of two or three numbers become points. (1 2) becomes an RTPOINT with z 0, and
      // (1 2 3) becomes an RT3DPOINT.
      if ((p.size() == 2 || p.size() == 3) && p[0].isNumber() && p[1].isNumber() && (p.size() == 2 || p[2].isNumber()))
        return cadRbPoint(p.size() == 2 ? RTPOINT : RT3DPOINT, p[0].asReal(), p[1].asReal(),
                          p.size() == 3 ? p[2].asReal() : 0.0);
      return nullptr;
    }
    // Nil is handed over as an empty string.
    case CadLispValue::Nil: return cadRbText(RTSTR, L"");
    default: return nullptr;
  }
}

CadLispValue printed(CadLispLoader& lisp, const Args& args, const std::wstring& name, bool quoted,
                     const std::wstring& before, const std::wstring& after) {
  Check c{lisp, name, args};
  c.count(0, 2);
  if (args.empty()) return CadLispValue::symbol(L"");  // the quiet end of a function
  // quoted picks the printed form: PRIN1 and PRINT quote, PRINC does not. PRINT adds a newline
  // before and a space after.
  CadLispFunctionsAccess::commandLine(lisp).print(before + args[0].shown(quoted) + after);
  return args[0];
}

const std::map<std::wstring, Fn>& table() {
  // The map is built once on first use, and its keys are the upper-case names that call matches
  // exactly.
  static const std::map<std::wstring, Fn> functions = {
      {L"LOAD",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 2);
         return CadLispFunctionsAccess::load(l, c.text(0));
       }},
      {L"COMMAND",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         resbuf* head = nullptr;
         // tail always points at the last rbnext link, so arguments are chained in order without
         // walking the list.
         resbuf** tail = &head;
         for (size_t i = 0; i < a.size(); ++i) {
           resbuf* rb = toResbuf(a[i]);
           if (!rb) {
             // The chain built so far is released first, because fail does not return.
             acutRelRb(head);
             c.fail(L"命令的参数无效: " + a[i].shown(true));
           }
           *tail = rb;
           tail = &rb->rbnext;
         }
         // (command) with no arguments ends a running command, as Esc would.
         if (head) {
           const auto& runner = l.commandRunner();
           // The loader's command runner is used when it has one; otherwise the arguments go to
           // acedCmd.
           int r = runner ? runner(head) : acedCmd(head);
           acutRelRb(head);
           // Only a cancel raises an error; any other result from the command returns nil.
           if (r == RTCAN) c.fail(L"命令被取消");
         }
         return CadLispValue::nil();
       }},
      {L"PRINC", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return printed(l, a, n, false, L"", L""); }},
      {L"PRIN1", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return printed(l, a, n, true, L"", L""); }},
      {L"PRINT",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) { return printed(l, a, n, true, L"\n", L" "); }},
      {L"TERPRI",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check{l, n, a}.count(0, 0);
         CadLispFunctionsAccess::commandLine(l).print(L"\n");
         return CadLispValue::nil();
       }},
      {L"STRCAT",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         std::wstring s;
         // With no arguments the result is "". Every argument must be a string.
         for (size_t i = 0; i < a.size(); ++i) s += c.text(i);
         return CadLispValue::string(s);
       }},
      {L"STRLEN",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         size_t len = 0;
         // The lengths of all arguments are added, so (strlen "ab" "cde") gives 5.
         for (size_t i = 0; i < a.size(); ++i) len += c.text(i).size();
         return CadLispValue::number((long long)len);
       }},
      {L"SUBSTR",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(2, 3);
         const std::wstring& s = c.text(0);
         long long start = c.whole(1);
         if (start < 1) c.fail(L"起始位置必须大于 0");
         long long length = a.size() == 3 ? c.whole(2) : (long long)s.size();
         if (length < 0) c.fail(L"长度不能为负");
         // Positions start at 1, so (substr "HELLO" 2 3) gives "ELL". A start beyond the end gives
         // "", and substr trims a length that runs past the end.
         if ((size_t)start > s.size()) return CadLispValue::string(L"");
         return CadLispValue::string(s.substr((size_t)start - 1, (size_t)length));
       }},
      {L"STRCASE",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 2);
         std::wstring s = c.text(0);
         // Any non-nil second argument selects lower case, so (strcase "ABC" T) gives "abc".
         const bool lower = a.size() == 2 && !a[1].isNil();
         for (auto& ch : s)
           if (ch < 128) ch = lower ? (wchar_t)std::towlower(ch) : (wchar_t)std::towupper(ch);
         return CadLispValue::string(s);
       }},
      {L"ITOA",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         return CadLispValue::string(std::to_wstring(c.whole(0)));
       }},
      {L"ATOI",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         // wcstol reads the leading digits in base 10, so "12abc" gives 12 and text with no digits
         // gives 0.
         return CadLispValue::number((long long)std::wcstol(c.text(0).c_str(), nullptr, 10));
       }},
      {L"ATOF",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         std::string narrow;
         // Characters at 128 or above become spaces so strtod can read a narrow string. For
         // example, "3.5m" gives 3.5.
         for (wchar_t ch : c.text(0)) narrow += ch < 128 ? (char)ch : ' ';
         return CadLispValue::realNumber(std::strtod(narrow.c_str(), nullptr));
       }},
      {L"+", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return arithmetic({l, n, a}, L'+'); }},
      {L"-", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return arithmetic({l, n, a}, L'-'); }},
      {L"*", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return arithmetic({l, n, a}, L'*'); }},
      {L"/", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return arithmetic({l, n, a}, L'/'); }},
      {L"1+",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check{l, n, a}.count(1, 1);
         // The argument count is checked before a[0] is read. The increment then runs through
         // arithmetic, so (1+ 2.5) gives 3.5.
         return arithmetic({l, n, {a[0], CadLispValue::number(1)}}, L'+');
       }},
      {L"1-",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check{l, n, a}.count(1, 1);
         return arithmetic({l, n, {a[0], CadLispValue::number(1)}}, L'-');
       }},
      {L"=", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return compare({l, n, a}, [](int o) { return o == 0; }); }},
      {L"/=", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return compare({l, n, a}, [](int o) { return o != 0; }); }},
      {L"<", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return compare({l, n, a}, [](int o) { return o < 0; }); }},
      {L">", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return compare({l, n, a}, [](int o) { return o > 0; }); }},
      {L"<=", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return compare({l, n, a}, [](int o) { return o <= 0; }); }},
      {L">=", [](CadLispLoader& l, const std::wstring& n, const Args& a) { return compare({l, n, a}, [](int o) { return o >= 0; }); }},
      {L"EQUAL",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check{l, n, a}.count(2, 3);
         return CadLispValue::boolean(a[0].equals(a[1]));
       }},
      {L"NOT",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check{l, n, a}.count(1, 1);
         // NOT and NULL both give T only for nil.
         return CadLispValue::boolean(a[0].isNil());
       }},
      {L"NULL",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check{l, n, a}.count(1, 1);
         return CadLispValue::boolean(a[0].isNil());
       }},
      {L"LIST", [](CadLispLoader&, const std::wstring&, const Args& a) { return CadLispValue::list(a); }},
      {L"CAR",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         const auto& items = c.list(0);
         return items.empty() ? CadLispValue::nil() : items.front();
       }},
      {L"CDR",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         const auto& items = c.list(0);
         // A list with one item or none gives nil rather than an empty list.
         if (items.size() <= 1) return CadLispValue::nil();
         return CadLispValue::list(std::vector<CadLispValue>(items.begin() + 1, items.end()));
       }},
      {L"CADR",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         const auto& items = c.list(0);
         return items.size() < 2 ? CadLispValue::nil() : items[1];
       }},
      {L"NTH",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(2, 2);
         // The index comes first and counts from 0, so (nth 1 '(a b c)) gives b. A negative or
         // too-large index gives nil.
         long long i = c.whole(0);
         const auto& items = c.list(1);
         return i < 0 || (size_t)i >= items.size() ? CadLispValue::nil() : items[(size_t)i];
       }},
      {L"LENGTH",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         return CadLispValue::number((long long)c.list(0).size());
       }},
      {L"APPEND",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         std::vector<CadLispValue> all;
         for (size_t i = 0; i < a.size(); ++i)
           for (const auto& v : c.list(i)) all.push_back(v);
         return CadLispValue::list(std::move(all));
       }},
      {L"CONS",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(2, 2);
         // Only proper lists may follow, so (cons 1 '(2 3)) gives (1 2 3) and (cons 1 2) fails.
         if (a[1].kind != CadLispValue::List && !a[1].isNil()) c.fail(L"不支持点对: 第二个参数不是列表");
         std::vector<CadLispValue> all{a[0]};
         for (const auto& v : a[1].elements()) all.push_back(v);
         return CadLispValue::list(std::move(all));
       }},
      {L"REVERSE",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         const auto& items = c.list(0);
         return CadLispValue::list(std::vector<CadLispValue>(items.rbegin(), items.rend()));
       }},
      {L"MEMBER",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(2, 2);
         const auto& items = c.list(1);
         for (size_t i = 0; i < items.size(); ++i)
           if (items[i].equals(a[0])) return CadLispValue::list(std::vector<CadLispValue>(items.begin() + i, items.end()));
         return CadLispValue::nil();
       }},
      {L"GETVAR",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         resbuf rb{};
         // A variable the host does not return normally reads as nil.
         if (acedGetVar(c.text(0).c_str(), &rb) != RTNORM) return CadLispValue::nil();
         CadLispValue v = fromResbuf(rb);
         // The host's string is freed only after fromResbuf has built the LISP value from it.
         if (rb.restype == RTSTR && rb.resval.rstring) acad_free(rb.resval.rstring);
         return v;
       }},
      {L"SETVAR",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(2, 2);
         const std::wstring& var = c.text(0);
         resbuf* rb = toResbuf(a[1]);
         if (!rb) c.fail(L"系统变量的值无效: " + a[1].shown(true));
         const int r = acedSetVar(var.c_str(), rb);
         // The resbuf is released before the result is checked, so it is freed on failure too.
         acutRelRb(rb);
         if (r != RTNORM) c.fail(L"无法设置系统变量 " + cadUpper(var));
         // The value as given is returned, not the value read back from the host.
         return a[1];
       }},
      {L"FINDFILE",
       [](CadLispLoader& l, const std::wstring& n, const Args& a) {
         Check c{l, n, a};
         c.count(1, 1);
         std::wstring found = CadLispFunctionsAccess::supportPath(l).findFile(c.text(0));
         // An empty search result becomes nil, so (findfile name) can be tested directly.
         return found.empty() ? CadLispValue::nil() : CadLispValue::string(found);
       }},
  };
  return functions;
}
}  // namespace

bool CadLispFunctions::call(CadLispLoader& lisp, const std::wstring& name, const Args& args, CadLispValue& result) {
  // An unknown name returns false and leaves result untouched.
  auto it = table().find(name);
  if (it == table().end()) return false;
  result = it->second(lisp, name, args);
  return true;
}
