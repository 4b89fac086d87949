#pragma once
// The host's LISP, as far as the suite's start files and the user's scripts use it: files read
// with (load "..."), expressions typed on the command line or read from a script, functions made
// with defun (a function named C:NAME is a command NAME), setq, command, princ, if, cond, progn,
// while, repeat, foreach, numbers, strings, lists, strcat, getvar/setvar, findfile and a few
// helpers of the same kind. Scoping is dynamic, as the host's is: a function's arguments and its
// locals (after "/") are bound while it runs and given back after.
//
// Anything else is an error that names the file (or the command line), the line and the
// function, printed on the command line; a function the loader does not know is also reported as
// a fixme. An error ends the expression (or the file) it happened in.
#include "cad/CadApi.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CadCommandLine;
class CadSupportPath;
struct CadLispValue;
struct CadLispError;

class KTN_CAD_API CadLispLoader {
 public:
  // Output and errors go to the command line; files are found along the support path.
  CadLispLoader(CadCommandLine& commandLine, const CadSupportPath& supportPath);
  ~CadLispLoader();
  CadLispLoader(const CadLispLoader&) = delete;
  CadLispLoader& operator=(const CadLispLoader&) = delete;

  // Records an expression (as typed or read from a script) and evaluates it; false when an error
  // ended it.
  bool evaluate(const std::wstring& expression);
  // Loads a file found by name (".lsp" added when the name has no extension and is not found as
  // it is); false when it cannot be found or read, or an error ended it.
  bool loadFile(const std::wstring& name);
  // The expressions received, in order.
  const std::vector<std::wstring>& log() const { return m_log; }
  // Whether a loaded file or expression defined the command C:NAME (without regard to case).
  bool definesCommand(const std::wstring& name) const;
  // Runs the function of the command C:NAME; false when it is not defined or an error ended it.
  bool runCommand(const std::wstring& name);
  // The value of a global symbol as princ shows it, or prin1 with quoted set ("nil" when unset).
  std::wstring valueText(const std::wstring& symbol, bool quoted = true) const;
  // Forgets the expressions, the functions and the symbols' values.
  void reset();
  // How many forms one evaluation may evaluate before it is stopped (a loop that never ends).
  void setStepLimit(long long steps) { m_stepLimit = steps; }
  // What runs the host commands of (command ...): the command line's acedCmd unless replaced
  // (a reader of untrusted files that must not change anything gives one that refuses).
  using CommandRunner = std::function<int(const struct resbuf* arguments)>;
  void setCommandRunner(CommandRunner runner) { m_commandRunner = std::move(runner); }
  const CommandRunner& commandRunner() const { return m_commandRunner; }

 private:
  friend class CadLispFunctionsAccess;
  struct Function;
  struct Frame {
    std::wstring file;      // the file whose forms run; empty: the command line
    std::wstring function;  // the user function running; empty at top level
  };

  bool run(const std::wstring& source, const std::wstring& file, const std::wstring& text);
  CadLispValue loadForms(const std::wstring& path);
  void report(const CadLispError& e, const std::wstring& file);
  CadLispValue eval(const CadLispValue& form);
  CadLispValue evalList(const CadLispValue& form);
  CadLispValue callUser(const std::wstring& name, const Function& f, const std::vector<CadLispValue>& args);
  CadLispValue special(const std::wstring& name, const std::vector<CadLispValue>& items, bool& handled);
  CadLispValue progn(const std::vector<CadLispValue>& items, size_t from);
  CadLispValue defun(const std::vector<CadLispValue>& items);
  CadLispValue symbolValue(const std::wstring& name) const;
  void setSymbol(const std::wstring& name, const CadLispValue& value);
  [[noreturn]] void fail(const std::wstring& function, const std::wstring& message) const;

  CadCommandLine& m_commandLine;
  const CadSupportPath& m_supportPath;
  std::vector<std::wstring> m_log;
  std::map<std::wstring, std::shared_ptr<Function>> m_functions;  // upper-case name -> function
  std::map<std::wstring, std::shared_ptr<CadLispValue>> m_symbols;
  std::vector<Frame> m_frames;
  int m_line = 0;
  int m_depth = 0;
  long long m_steps = 0;
  long long m_stepLimit = 50000000;
  CommandRunner m_commandRunner;
};
