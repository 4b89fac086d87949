#pragma once
// The host's command line: what it prints (kept as a transcript, echoed to a file), where its
// input comes from (text typed or sent to it, a script, the answers of an acedCommand call),
// how a prompt is asked and answered, and the state one prompt leaves for the next (acedInitGet's
// flags and keywords, the keyword matched last, the last point).
#include "cad/CadApi.h"
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include "cad/AcGePoint3d.h"
#include "cad/AcadErrors.h"
#include "CadAnswer.h"

class CadCommandLoop;
class CadSystemVariables;

class KTN_CAD_API CadCommandLine {
 public:
  // CMDECHO decides whether prompts answered by acedCommand's arguments are shown; a transparent
  // command typed at a prompt runs through the command loop.
  CadCommandLine(const CadSystemVariables& variables, CadCommandLoop& commands);

  // ---- output
  void print(const std::wstring& text);
  const std::wstring& transcript() const { return m_transcript; }
  void clearTranscript() { m_transcript.clear(); }
  // Where the command line is also written (UTF-8); null for none.
  void setEchoFile(FILE* f) { m_echo = f; }
  // An error: a refused answer, an unknown command, a failed save. Shown on the command line like
  // any text but written to the error file (the echo file when there is none), and counted.
  void printError(const std::wstring& text);
  void setErrorFile(FILE* f) { m_errorEcho = f; }
  // The error of an object the drawing refused to take (es: the database's status), with the
  // reason when there is one to tell.
  void printAddRefused(Acad::ErrorStatus es);
  // The errors since the start (or the last reset).
  int errorCount() const { return m_errors; }

  // ---- input
  // Text typed by the user or sent with sendStringToExecute: read before the script.
  void queueTyped(const std::wstring& text) { m_typed.append(text); }
  // Script text (one answer per line or word).
  void queueScript(const std::wstring& text);
  // Asked for more script text when both queues are empty; returns false at the end of input.
  void setInputProvider(std::function<bool(std::wstring&)> p) { m_provider = std::move(p); }
  bool hasPendingInput() const { return !m_typed.empty() || !m_script.empty(); }
  // Text sent to the command line and not yet read.
  const std::wstring& typedQueue() const { return m_typed; }
  void clearTyped() { m_typed.clear(); }
  // The answers of an acedCommand call, in force from push to pop: prompts take them first.
  void pushArguments(std::deque<CadAnswer> answers) { m_arguments.push_back(std::move(answers)); }
  void popArguments() { m_arguments.pop_back(); }
  // The next answer: from the acedCommand arguments in force, else from the input.
  // spaces: whether a blank ends the answer (not for strings that may hold blanks).
  CadAnswer nextAnswer(bool spaces = true);
  // Whether a blank ends the answer being read (false while a string that may hold blanks is
  // asked): a desktop's Space key then answers as Enter does.
  bool blankEndsAnswer() const { return m_blankEnds; }
  // Whether the last answer read came from a script's text (queueScript), not from the person
  // (the terminal, the desktop, text sent to the command line).
  bool answerFromScript() const { return m_answerFromFile; }
  // An Esc waiting at the front of the input is taken (a user break); the input is never waited
  // for.
  bool takeEscape();
  // While a point is asked, the mouse may move: a "move" answer and the point after it go to the
  // tracker, and the prompt goes on waiting. Null (the default) for prompts that take no point.
  // Returns the tracker it replaces.
  std::function<void(const std::wstring&)> setPointTracker(std::function<void(const std::wstring&)> t) {
    std::swap(t, m_tracker);
    return t;
  }
  // Prints a prompt and reads an answer, echoing it as the host does.
  CadAnswer prompt(const std::wstring& text, bool spaces = true);

  // ---- the state of prompts
  // acedInitGet: the flags and keywords of the next prompt, taken by it.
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
  const std::wstring& lastInput() const { return m_lastInput; }
  void setLastInput(const std::wstring& keyword) { m_lastInput = keyword; }
  // The last point given at a prompt (LASTPOINT): the base of relative points.
  const AcGePoint3d& lastPoint() const { return m_lastPoint; }
  void setLastPoint(const AcGePoint3d& p) { m_lastPoint = p; }

  // Empties the input, the transcript, the error count and the prompt state; the echo files and
  // the last point are kept.
  void reset();

 private:
  bool fill();
  bool answeringFromArguments() const;
  // Drops the first n characters of the queue, counting the script lines they end.
  void consume(std::wstring& queue, size_t n);
  // A LISP expression from the start of the queue; more input is asked for while it is open.
  // False (with an error, and only its first line dropped) when the input ends inside it.
  bool readExpression(std::wstring& queue, std::wstring& expression);

  const CadSystemVariables& m_variables;
  CadCommandLoop& m_commands;
  std::wstring m_transcript, m_typed, m_script;
  FILE* m_echo = nullptr;
  FILE* m_errorEcho = nullptr;
  int m_errors = 0;
  int m_scriptLine = 1;  // the line of the script the next answer starts on
  std::function<bool(std::wstring&)> m_provider;
  std::function<void(const std::wstring&)> m_tracker;
  std::vector<std::deque<CadAnswer>> m_arguments;
  int m_initFlags = 0;
  bool m_blankEnds = true;
  bool m_scriptIsFile = false;  // the script queue holds a script's text (not the terminal's, the desktop's)
  bool m_answerFromFile = false;
  std::wstring m_keywords, m_lastInput;
  AcGePoint3d m_lastPoint;
};
