/*
 * Runs a small Lisp dialect for the host. Source text is read into forms by CadLispReader. eval
 * sends a symbol to symbolValue and a list to evalList, which tries the special forms first, then
 * evaluates the arguments and calls either a function made by defun (m_functions) or a built-in
 * from CadLispFunctions. All evaluation shares one symbol table, m_symbols, which callUser and
 * FOREACH bind dynamically and give back afterwards. It also shares a stack of frames (file and
 * function) for error messages, a call depth, a step count checked against m_stepLimit, and the
 * current source line m_line. Errors are thrown by fail as CadLispError and caught only in run and
 * runCommand, which report them and unwind the frames and depth.
 */
#include "cad/CadLispLoader.h"

#include <win/CodePage.h>
#include <win/Diagnostics.h>

#include "cad/AcDbSymbolTable.h"
#include "cad/CadCommandLine.h"
#include "cad/CadSupportPath.h"
#include "commands/lisp/CadLispError.h"
#include "commands/lisp/CadLispFunctions.h"
#include "commands/lisp/CadLispReader.h"
#include "commands/lisp/CadLispValue.h"

// A function made by defun. Arguments are bound to parameters in order, locals start as nil, and
// the body forms are evaluated in order. file is the innermost frame's file when it was defined,
// or empty at the command line.
struct CadLispLoader::Function {
  std::vector<std::wstring> parameters;
  std::vector<std::wstring> locals;
  std::vector<CadLispValue> body;
  std::wstring file;
};

namespace {
// How deep user functions may call each other before the evaluation is stopped.
constexpr int kMaxDepth = 400;

// Returns the text after the last slash or backslash, or the whole string when there is none;
// "C:\lisp\a.lsp" gives "a.lsp".
std::wstring baseName(const std::wstring& p) {
  size_t s = p.find_last_of(L"/\\");
  return s == std::wstring::npos ? p : p.substr(s + 1);
}
}  // namespace

CadLispLoader::CadLispLoader(CadCommandLine& commandLine, const CadSupportPath& supportPath)
    : m_commandLine(commandLine), m_supportPath(supportPath) {}

CadLispLoader::~CadLispLoader() = default;

// Drops everything, including the log of evaluated expressions; m_stepLimit is left as it is.
void CadLispLoader::reset() {
  m_log.clear();
  m_functions.clear();
  m_symbols.clear();
  m_frames.clear();
  m_depth = 0;
}

// The expression is logged before it runs; the result is true when no error was reported.
bool CadLispLoader::evaluate(const std::wstring& expression) {
  m_log.push_back(expression);
  return run(expression, L"", expression);
}

// Builds a (load "...") form and runs it. Quotes and backslashes get a backslash in front so the
// name stays one string literal; a\b.lsp becomes (load "a\\b.lsp").
bool CadLispLoader::loadFile(const std::wstring& name) {
  std::wstring escaped;
  for (wchar_t c : name) {
    if (c == L'"' || c == L'\\') escaped += L'\\';
    escaped += c;
  }
  return run(L"(load \"" + escaped + L"\")", L"", L"");
}

// One evaluation from the outside (the command line, a script, a command): its forms in order;
// an error is reported with where it happened and ends it.
bool CadLispLoader::run(const std::wstring& source, const std::wstring& file, const std::wstring&) {
  // Only the outermost evaluation resets the step count, so a run started while another is under
  // way (frames not empty) shares its step budget.
  const bool outer = m_frames.empty();
  if (outer) m_steps = 0;
  m_frames.push_back({file, L""});
  // The frame count just after this run's own push. On error, loadForms and callUser leave their
  // frames pushed, so the innermost one still names where it happened, and resize(frames - 1)
  // drops them together with this run's frame.
  const size_t frames = m_frames.size();
  const int depth = m_depth;
  bool ok = true;
  try {
    for (const CadLispValue& form : CadLispReader(source).readAll()) eval(form);
  } catch (const CadLispError& e) {
    report(e, m_frames.size() >= frames ? m_frames.back().file : file);
    ok = false;
  }
  m_frames.resize(frames - 1);
  // The depth is put back to what it was before, whatever the error left behind.
  m_depth = depth;
  return ok;
}

void CadLispLoader::report(const CadLispError& e, const std::wstring& file) {
  std::wstring where = file.empty() ? std::wstring(L"命令行") : baseName(file);
  std::wstring text = L"; 错误: " + where + L" 第 " + std::to_wstring(e.line > 0 ? e.line : 1) + L" 行";
  if (!e.function.empty()) text += L", 函数 " + e.function;
  m_commandLine.printError(text + L": " + e.message + L"\n");
}

void CadLispLoader::fail(const std::wstring& function, const std::wstring& message) const {
  // m_line is the line of the last list form evalList entered, so the error carries the line being
  // evaluated.
  throw CadLispError{function, message, m_line};
}

bool CadLispLoader::definesCommand(const std::wstring& name) const {
  // Commands are user functions named "C:" plus the upper-cased name, so "line" looks for C:LINE.
  return m_functions.count(L"C:" + cadUpper(name)) > 0;
}

// Brackets the call the same way as run, with a frame for the function's file. The call passes no
// arguments, so a C: function with parameters fails with too few arguments.
bool CadLispLoader::runCommand(const std::wstring& name) {
  auto it = m_functions.find(L"C:" + cadUpper(name));
  if (it == m_functions.end()) return false;
  std::shared_ptr<Function> f = it->second;
  const bool outer = m_frames.empty();
  if (outer) m_steps = 0;
  m_frames.push_back({f->file, L""});
  const size_t frames = m_frames.size();
  const int depth = m_depth;
  bool ok = true;
  try {
    callUser(it->first, *f, {});
  } catch (const CadLispError& e) {
    report(e, m_frames.size() >= frames ? m_frames.back().file : f->file);
    ok = false;
  }
  m_frames.resize(frames - 1);
  m_depth = depth;
  return ok;
}

std::wstring CadLispLoader::valueText(const std::wstring& symbol, bool quoted) const {
  return symbolValue(cadUpper(symbol)).shown(quoted);
}

// T is always true; a symbol that is missing or bound to a null pointer reads as nil.
CadLispValue CadLispLoader::symbolValue(const std::wstring& name) const {
  if (name == L"T") return CadLispValue::t();
  auto it = m_symbols.find(name);
  return it == m_symbols.end() || !it->second ? CadLispValue::nil() : *it->second;
}

void CadLispLoader::setSymbol(const std::wstring& name, const CadLispValue& value) {
  // T and NIL cannot be assigned. The line is cleared so a stored list later evaluated as a form
  // does not move m_line to where it was written.
  if (name == L"T" || name == L"NIL") fail(L"SETQ", L"不能给符号 " + name + L" 赋值");
  CadLispValue v = value;
  v.line = 0;
  // Each set makes a new shared value, so bindings saved by callUser or FOREACH keep the old value
  // unchanged.
  m_symbols[name] = std::make_shared<CadLispValue>(std::move(v));
}

// The forms of a file found along the support path, evaluated in order; the value of the last.
CadLispValue CadLispLoader::loadForms(const std::wstring& name) {
  // Looks for the name as given first. Only when the base name has no dot is ".lsp" added: "tools"
  // is also tried as "tools.lsp", and so is "v1.2/tools", since its base name is "tools".
  std::wstring path = m_supportPath.findFile(name);
  if (path.empty() && baseName(name).find(L'.') == std::wstring::npos) path = m_supportPath.findFile(name + L".lsp");
  if (path.empty()) fail(L"LOAD", L"LOAD 失败: \"" + name + L"\"");
  std::string bytes;
  if (!CadSupportPath::readFile(path, bytes)) fail(L"LOAD", L"LOAD 失败, 无法读取: \"" + path + L"\"");
  const std::wstring text = CodePage::DecodeText(bytes);
  // Forms in the file move m_line to the file's lines, so the caller's line is put back after a
  // successful load.
  const int callerLine = m_line;
  m_frames.push_back({path, L""});
  CadLispValue last;
  // An error inside the file keeps the file's frame, so it is reported with the file's line.
  for (const CadLispValue& form : CadLispReader(text).readAll()) last = eval(form);
  // Reached only without error; on error the frame stays for run's report.
  m_frames.pop_back();
  m_line = callerLine;
  return last;
}

CadLispValue CadLispLoader::eval(const CadLispValue& form) {
  // Every eval of the outer evaluation counts, so an endless WHILE or recursion stops once
  // m_stepLimit is passed.
  if (++m_steps > m_stepLimit) fail(L"", L"求值步数超过上限 " + std::to_wstring(m_stepLimit) + L", 已停止");
  switch (form.kind) {
    case CadLispValue::Sym: return symbolValue(form.text);
    case CadLispValue::List: return evalList(form);
    // Other kinds (numbers, strings and the like) evaluate to themselves, without their source
    // line.
    default: {
      CadLispValue v = form;
      v.line = 0;
      return v;
    }
  }
}

CadLispValue CadLispLoader::evalList(const CadLispValue& form) {
  // Only forms with a known line move m_line. It is set again after the arguments, because
  // evaluating them moves m_line to their own lines.
  if (form.line > 0) m_line = form.line;
  const std::vector<CadLispValue>& items = form.elements();
  const CadLispValue& head = items[0];
  if (head.kind != CadLispValue::Sym) fail(L"", L"不是函数: " + head.shown(true));
  const std::wstring& name = head.text;
  bool handled = false;
  // Special forms come first, so a user function named IF or SETQ is never called through a form.
  CadLispValue v = special(name, items, handled);
  if (handled) return v;
  std::vector<CadLispValue> args;
  args.reserve(items.size() - 1);
  // Arguments are evaluated left to right before the function is looked up.
  for (size_t i = 1; i < items.size(); ++i) args.push_back(eval(items[i]));
  if (form.line > 0) m_line = form.line;
  // A user function hides a built-in of the same name.
  auto user = m_functions.find(name);
  if (user != m_functions.end()) {
    // The shared pointer is copied, so redefining this function during the call does not free the
    // body that is running.
    std::shared_ptr<Function> f = user->second;
    return callUser(name, *f, args);
  }
  CadLispValue result;
  // call returns false when no built-in has this name.
  if (CadLispFunctions::call(*this, name, args, result)) return result;
  const std::wstring file = m_frames.empty() || m_frames.back().file.empty() ? std::wstring(L"命令行")
                                                                              : baseName(m_frames.back().file);
  // Names the file of the innermost frame, or the command line; fail then throws, so nothing is
  // returned.
  ktn::diag::Fixme("cad", L"LISP function %s is not supported (%s line %d)", name.c_str(), file.c_str(), m_line);
  fail(name, L"没有定义的函数");
}

CadLispValue CadLispLoader::callUser(const std::wstring& name, const Function& f,
                                     const std::vector<CadLispValue>& args) {
  // The count must match exactly; optional parameters are not supported.
  if (args.size() != f.parameters.size())
    fail(name, args.size() < f.parameters.size() ? L"参数太少" : L"参数太多");
  // m_depth counts nested user calls; the 401st nested call fails.
  if (m_depth >= kMaxDepth) fail(name, L"函数调用太深 (超过 " + std::to_wstring(kMaxDepth) + L" 层)");
  // Dynamic scope: the arguments and locals hide the global values until the function returns.
  std::vector<std::pair<std::wstring, std::shared_ptr<CadLispValue>>> saved;
  // Saves the previous binding (null when unbound) before binding the new value. With (defun f (a
  // / a) ...) a is saved twice, first with its outer value and then with the argument.
  auto bind = [&](const std::wstring& symbol, const CadLispValue& value) {
    auto it = m_symbols.find(symbol);
    saved.emplace_back(symbol, it == m_symbols.end() ? nullptr : it->second);
    CadLispValue v = value;
    v.line = 0;
    m_symbols[symbol] = std::make_shared<CadLispValue>(std::move(v));
  };
  for (size_t i = 0; i < args.size(); ++i) bind(f.parameters[i], args[i]);
  for (const auto& local : f.locals) bind(local, CadLispValue::nil());
  // Goes back in reverse order, so a symbol bound twice ends with its oldest saved value. A symbol
  // that was unbound is erased again.
  auto restore = [&] {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->second)
        m_symbols[it->first] = it->second;
      else
        m_symbols.erase(it->first);
    }
  };
  const int callerLine = m_line;
  ++m_depth;
  // The frame takes the function's own file. When the function was defined at the command line, it
  // takes the caller's file instead.
  m_frames.push_back({f.file.empty() && !m_frames.empty() ? m_frames.back().file : f.file, name});
  CadLispValue result;
  try {
    for (const CadLispValue& form : f.body) result = eval(form);
  } catch (...) {
    // The error is reported where it happened (this frame stays for the report); the bindings
    // are given back all the same.
    --m_depth;
    restore();
    throw;
  }
  // On success only; after an error this frame stays for the report.
  m_frames.pop_back();
  --m_depth;
  restore();
  // Later errors in the caller should point at the caller's line, not the body's.
  m_line = callerLine;
  return result;
}

CadLispValue CadLispLoader::progn(const std::vector<CadLispValue>& items, size_t from) {
  CadLispValue last;
  // An empty range gives a default-constructed value.
  for (size_t i = from; i < items.size(); ++i) last = eval(items[i]);
  return last;
}

// Parses (defun NAME (a b / x y) body...): a and b become parameters and x and y locals, with "/"
// switching between them. A second definition of a name replaces the first. The result is the name
// as a symbol.
CadLispValue CadLispLoader::defun(const std::vector<CadLispValue>& items) {
  if (items.size() < 3 || items[1].kind != CadLispValue::Sym) fail(L"DEFUN", L"语法错误: (defun 名称 (参数 / 局部变量) 表达式...)");
  if (items[2].kind != CadLispValue::List && !items[2].isNil()) fail(L"DEFUN", L"参数表不是列表");
  auto f = std::make_shared<Function>();
  bool locals = false;
  for (const CadLispValue& p : items[2].elements()) {
    if (p.kind != CadLispValue::Sym) fail(L"DEFUN", L"参数名不是符号: " + p.shown(true));
    if (p.text == L"/") {
      locals = true;
      continue;
    }
    (locals ? f->locals : f->parameters).push_back(p.text);
  }
  f->body.assign(items.begin() + 3, items.end());
  // During LOAD the innermost frame is the loaded file's path, so the function remembers it.
  f->file = m_frames.empty() ? std::wstring() : m_frames.back().file;
  const std::wstring name = items[1].text;
  m_functions[name] = f;
  return CadLispValue::symbol(name);
}

// The forms whose arguments are not all evaluated first; handled is false for any other name.
CadLispValue CadLispLoader::special(const std::wstring& name, const std::vector<CadLispValue>& items, bool& handled) {
  // Assumed handled, and set back to false only when no special form matches.
  handled = true;
  const size_t n = items.size();
  if (name == L"QUOTE") {
    if (n != 2) fail(name, L"需要一个参数");
    // The argument comes back unevaluated, line included.
    return items[1];
  }
  if (name == L"SETQ") {
    // Needs pairs: (setq a 1 b 2) has n = 5 and (5 - 1) % 2 = 0. Each pair is set before the next
    // value is evaluated, so b may use the new a. The result is the last value.
    if (n < 3 || (n - 1) % 2 != 0) fail(name, L"参数个数不对: (setq 符号 值 ...)");
    CadLispValue last;
    for (size_t i = 1; i + 1 < n; i += 2) {
      if (items[i].kind != CadLispValue::Sym) fail(name, L"不是符号: " + items[i].shown(true));
      last = eval(items[i + 1]);
      setSymbol(items[i].text, last);
    }
    return last;
  }
  if (name == L"DEFUN") return defun(items);
  if (name == L"PROGN") return progn(items, 1);
  if (name == L"IF") {
    if (n < 3 || n > 4) fail(name, L"参数个数不对: (if 条件 是 [否])");
    // Any value other than nil counts as true.
    if (!eval(items[1]).isNil()) return eval(items[2]);
    return n == 4 ? eval(items[3]) : CadLispValue::nil();
  }
  if (name == L"COND") {
    for (size_t i = 1; i < n; ++i) {
      // A clause holding only a test returns the test's value, so (cond ((+ 1 2))) gives 3.
      if (items[i].kind != CadLispValue::List) fail(name, L"分支不是列表: " + items[i].shown(true));
      const auto& clause = items[i].elements();
      CadLispValue test = eval(clause[0]);
      if (!test.isNil()) return clause.size() > 1 ? progn(clause, 1) : test;
    }
    return CadLispValue::nil();
  }
  if (name == L"WHILE") {
    if (n < 2) fail(name, L"缺少条件");
    CadLispValue last;
    while (!eval(items[1]).isNil()) last = progn(items, 2);
    return last;
  }
  if (name == L"REPEAT") {
    if (n < 2) fail(name, L"缺少次数");
    CadLispValue count = eval(items[1]);
    if (count.kind != CadLispValue::Int) fail(name, L"次数不是整数: " + count.shown(true));
    CadLispValue last;
    // A count of zero or less runs the body no times.
    for (long long i = 0; i < count.integer; ++i) last = progn(items, 2);
    return last;
  }
  if (name == L"FOREACH") {
    if (n < 3 || items[1].kind != CadLispValue::Sym) fail(name, L"语法错误: (foreach 符号 列表 表达式...)");
    CadLispValue list = eval(items[2]);
    if (list.kind != CadLispValue::List && !list.isNil()) fail(name, L"不是列表: " + list.shown(true));
    const std::wstring& symbol = items[1].text;
    // The outer binding of the loop symbol is kept and put back after the loop, or when an error
    // passes through. An empty list leaves the symbol untouched.
    auto it = m_symbols.find(symbol);
    std::shared_ptr<CadLispValue> outside = it == m_symbols.end() ? nullptr : it->second;
    CadLispValue last;
    try {
      for (const CadLispValue& item : list.elements()) {
        // Goes through setSymbol, so T or NIL as the loop symbol fails.
        setSymbol(symbol, item);
        last = progn(items, 3);
      }
    } catch (...) {
      if (outside) m_symbols[symbol] = outside; else m_symbols.erase(symbol);
      throw;
    }
    if (outside) m_symbols[symbol] = outside; else m_symbols.erase(symbol);
    return last;
  }
  if (name == L"AND") {
    // Stops at the first nil; the result is T or nil, not the last value.
    for (size_t i = 1; i < n; ++i)
      if (eval(items[i]).isNil()) return CadLispValue::nil();
    return CadLispValue::t();
  }
  if (name == L"OR") {
    // Stops at the first value other than nil, returning T.
    for (size_t i = 1; i < n; ++i)
      if (!eval(items[i]).isNil()) return CadLispValue::t();
    return CadLispValue::nil();
  }
  handled = false;
  return CadLispValue::nil();
}
