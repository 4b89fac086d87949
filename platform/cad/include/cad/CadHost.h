#pragma once
// The host's editor engine: the command line (input queues, prompts, echo), the command loop
// with the host's own commands, system variables, selection sets and the editor's state.
// The cadhost program and the tests drive the host through it.
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "AcApDocManager.h"
#include "AcEd.h"

// One answer to a prompt: typed text, or a value handed over by acedCommand.
struct CadAnswer {
  enum Kind { Text, Point, Real, Int, Name, Picks, Pause, Cancel, End } kind = Text;
  std::wstring text;
  double pt[3] = {0, 0, 0};
  double real = 0;
  long long integer = 0;
  Adesk::LongPtr name[2] = {0, 0};
};

class CadHost {
 public:
  static CadHost& instance();

  // ---- output
  void print(const std::wstring& text);
  const std::wstring& transcript() const { return m_transcript; }
  void clearTranscript() { m_transcript.clear(); }
  // Where the command line is also written (UTF-8); null for none.
  void setEchoFile(FILE* f) { m_echo = f; }

  // ---- input
  // Text typed by the user or sent with sendStringToExecute: read before the script.
  void queueTyped(const std::wstring& text) { m_typed.append(text); }
  // Script text (one answer per line or word).
  void queueScript(const std::wstring& text) { m_script.append(text); }
  // Asked for more script text when both queues are empty; returns false at the end of input.
  void setInputProvider(std::function<bool(std::wstring&)> p) { m_provider = std::move(p); }
  bool hasPendingInput() const { return !m_typed.empty() || !m_script.empty(); }
  // Text sent to the command line and not yet read.
  const std::wstring& typedQueue() const { return m_typed; }
  void clearTyped() { m_typed.clear(); }
  // The next answer: from the acedCommand arguments in force, else from the input.
  // spaces: whether a blank ends the answer (not for strings that may hold blanks).
  CadAnswer nextAnswer(bool spaces = true);
  // Prints a prompt and reads an answer, echoing it as the host does.
  CadAnswer prompt(const std::wstring& text, bool spaces = true);

  // ---- commands
  // Reads and runs commands until the input ends.
  void runCommandLoop();
  // Runs one command line entry (a command name, a LISP expression); false at the end of input.
  bool runOne();
  // Runs a command by name (prefixes "_", ".", "'" and "-" understood) with answers given first.
  int runCommand(const std::wstring& name, std::deque<CadAnswer> answers = {});
  // The start of the host: the loaded applications see the command "COMMANDLINE" end.
  void reportCommandLine();
  int cmdActive() const { return m_cmdActive; }
  std::wstring cmdNames() const;
  // LISP expressions the command line received ("(load ...)"), in order.
  const std::vector<std::wstring>& lispLog() const { return m_lisp; }
  // Commands that loaded LISP files define ("(defun c:NAME ...)"); the stand-in knows their
  // names and runs them as empty commands.
  bool isLispCommand(const std::wstring& name) const;
  // The function code of the command running (acedGetFunCode).
  int funCode() const { return m_funCode; }

  // ---- prompts state
  void initGet(int flags, const std::wstring& keywords) {
    m_initFlags = flags;
    m_keywords = keywords;
  }
  int takeInitFlags() {
    int f = m_initFlags;
    m_initFlags = 0;
    return f;
  }
  std::wstring takeKeywords() {
    std::wstring k = m_keywords;
    m_keywords.clear();
    return k;
  }
  // The keyword the last prompt matched (acedGetInput).
  std::wstring& lastInput() { return m_lastInput; }
  AcGePoint3d& lastPoint() { return m_lastPoint; }

  // ---- system variables
  int getVar(const std::wstring& name, resbuf* out);
  int setVar(const std::wstring& name, const resbuf* value);

  // ---- selection sets
  Adesk::LongPtr newSet(const std::vector<AcDbObjectId>& ids = {});
  std::vector<AcDbObjectId>* set(const ads_name ss);
  bool freeSet(const ads_name ss);
  size_t liveSets() const { return m_sets.size(); }
  std::vector<AcDbObjectId>& previousSelection() { return m_previous; }
  std::vector<AcDbObjectId>& pickFirst() { return m_pickFirst; }
  CadSSKwordCallback& kwordCallback() { return m_kwordCb; }
  CadSSKwordCallback& otherCallback() { return m_otherCb; }
  // Entities of the current space that a point picks (within PICKBOX drawing units).
  std::vector<AcDbObjectId> pickAt(const AcGePoint3d& p) const;

  // ---- the session
  AcEditor* editor() { return &m_editorObj; }
  std::vector<AcEditorReactor*>& editorReactors() { return m_reactors; }
  // Puts the host back to its start (tests): input, output, variables, sets, documents kept.
  void resetSession();
  // Opens a drawing (or a new one when the name is empty) as the current document.
  Acad::ErrorStatus openDrawing(const std::wstring& file);
  std::vector<std::wstring>& supportPath() { return m_supportPath; }

 private:
  CadHost();
  bool fill();
  int dispatch(const std::wstring& token, std::deque<CadAnswer> answers);
  int runBuiltin(const std::wstring& name);
  void fire(int what, const std::wstring& cmd);
  struct Var {
    int type;
    CadRbChain value;
    bool readOnly;
  };
  std::map<std::wstring, Var> m_vars;
  std::wstring m_transcript, m_typed, m_script;
  FILE* m_echo = nullptr;
  std::function<bool(std::wstring&)> m_provider;
  std::vector<std::deque<CadAnswer>> m_feeds;
  int m_cmdActive = 0;
  std::vector<std::wstring> m_cmdNames;
  std::vector<std::wstring> m_lisp;
  std::map<std::wstring, std::wstring> m_lispCommands;  // upper-case name -> file
  void loadLisp(const std::wstring& expression);
  int m_funCode = -1;
  int m_initFlags = 0;
  std::wstring m_keywords, m_lastInput;
  AcGePoint3d m_lastPoint;
  std::map<Adesk::LongPtr, std::vector<AcDbObjectId>> m_sets;
  Adesk::LongPtr m_nextSet = 1;
  std::vector<AcDbObjectId> m_previous, m_pickFirst;
  CadSSKwordCallback m_kwordCb = nullptr, m_otherCb = nullptr;
  AcEditor m_editorObj;
  std::vector<AcEditorReactor*> m_reactors;
  std::vector<std::wstring> m_supportPath;
  friend class CadHostCommands;
};
