#include "cad/CadCommandLine.h"

#include <win/CodePage.h>

#include <algorithm>

#include "cad/CadCommandLoop.h"
#include "cad/CadSystemVariables.h"

CadCommandLine::CadCommandLine(const CadSystemVariables& variables, CadCommandLoop& commands)
    : m_variables(variables), m_commands(commands) {}

void CadCommandLine::reset() {
  m_transcript.clear();
  m_typed.clear();
  m_script.clear();
  m_arguments.clear();
  m_initFlags = 0;
  m_keywords.clear();
  m_lastInput.clear();
  m_provider = nullptr;
  m_tracker = nullptr;
  m_errors = 0;
  m_scriptLine = 1;
  m_scriptIsFile = m_answerFromFile = false;
}

// ---- output
namespace {
void echo(FILE* f, const std::wstring& text) {
  if (!f) return;
  std::string u = CodePage::ToUtf8(text);
  std::fwrite(u.data(), 1, u.size(), f);
  std::fflush(f);
}
}  // namespace

void CadCommandLine::print(const std::wstring& text) {
  m_transcript += text;
  echo(m_echo, text);
}

void CadCommandLine::printError(const std::wstring& text) {
  ++m_errors;
  m_transcript += text;
  echo(m_errorEcho ? m_errorEcho : m_echo, text);
}

void CadCommandLine::printAddRefused(Acad::ErrorStatus es) {
  printError(es == Acad::eHandleExists
                 ? L"无法把对象加入当前空间：图形的句柄已用到最大值 FFFFFFFFFFFFFFFF，没有句柄可给新对象。\n"
                 : L"无法把对象加入当前空间。\n");
}

// ---- input
namespace {
bool isMoveWord(const std::wstring& s) {
  return s.size() == 4 && (s[0] | 0x20) == L'm' && (s[1] | 0x20) == L'o' && (s[2] | 0x20) == L'v' &&
         (s[3] | 0x20) == L'e';
}
}  // namespace

void CadCommandLine::queueScript(const std::wstring& text) {
  // A script queued when the last one has been read starts at its own first line.
  if (m_script.empty()) m_scriptLine = 1;
  m_script.append(text);
  m_scriptIsFile = true;
}

bool CadCommandLine::fill() {
  if (!m_typed.empty() || !m_script.empty()) return true;
  std::wstring more;
  while (m_provider && m_provider(more)) {
    if (!more.empty()) {
      m_script += more;
      m_scriptIsFile = false;
      return true;
    }
    // What a window sent meanwhile (a menu pick, a tool-bar button) is read as typed.
    if (!m_typed.empty()) return true;
  }
  return false;
}

void CadCommandLine::consume(std::wstring& queue, size_t n) {
  n = std::min(n, queue.size());
  if (&queue == &m_script)
    for (size_t k = 0; k < n; ++k)
      if (queue[k] == L'\n') ++m_scriptLine;
  queue.erase(0, n);
}

bool CadCommandLine::readExpression(std::wstring& q, std::wstring& expression) {
  const bool fromScript = &q == &m_script;
  const int line = m_scriptLine;
  int depth = 0;
  bool inQuote = false;
  size_t i = 0;
  while (true) {
    for (; i < q.size(); ++i) {
      wchar_t c = q[i];
      if (c == L'\r') continue;
      if (inQuote && c == L'\\' && i + 1 < q.size()) {
        ++i;
        continue;
      }
      if (c == L'"') inQuote = !inQuote;
      if (!inQuote && c == L'(') ++depth;
      if (!inQuote && c == L')') --depth;
      if (depth == 0) {
        ++i;
        expression.clear();
        for (size_t k = 0; k < i; ++k)
          if (q[k] != L'\r') expression += q[k];
        if (i < q.size() && (q[i] == L' ' || q[i] == L'\n')) ++i;
        consume(q, i);
        return true;
      }
    }
    // Open at the end of what has been read: a script's expression may go on over several lines,
    // and the terminal may still give them.
    std::wstring more;
    if (!fromScript || !m_provider || !m_provider(more)) break;
    q += more;
  }
  size_t eol = q.find(L'\n');
  std::wstring first = q.substr(0, eol);
  if (!first.empty() && first.back() == L'\r') first.pop_back();
  if (fromScript)
    printError(L"; 错误: 脚本第 " + std::to_wstring(line) + L" 行: 表达式缺少右括号“)”，该行未执行: " + first + L"\n");
  else
    printError(L"; 错误: 表达式缺少右括号“)”，未执行: " + first + L"\n");
  consume(q, eol == std::wstring::npos ? q.size() : eol + 1);
  return false;
}

CadAnswer CadCommandLine::nextAnswer(bool spaces) {
  CadAnswer a;
  if (!m_arguments.empty() && !m_arguments.back().empty()) {
    a = m_arguments.back().front();
    m_arguments.back().pop_front();
    if (a.kind != CadAnswer::Pause) return a;
    a = CadAnswer();
  }
  m_blankEnds = spaces;
  while (true) {
    if (!fill()) {
      a.kind = CadAnswer::End;
      return a;
    }
    std::wstring& q = !m_typed.empty() ? m_typed : m_script;
    m_answerFromFile = &q == &m_script && m_scriptIsFile;
    if (q[0] == L'(') {
      // A LISP expression, blanks and line ends inside it included; an unclosed one is dropped
      // with its first line and the next answer read instead.
      if (!readExpression(q, a.text)) continue;
      return a;
    }
    size_t i = 0;
    std::wstring tok;
    for (; i < q.size(); ++i) {
      wchar_t c = q[i];
      if (c == 27) {
        // Escape cancels the prompt.
        if (tok.empty()) {
          consume(q, i + 1);
          a.kind = CadAnswer::Cancel;
          return a;
        }
        break;
      }
      if (c == L'\r') continue;
      if (c == L'\n' || (spaces && c == L' ')) {
        ++i;
        break;
      }
      tok += c;
    }
    consume(q, i);
    a.text = tok;
    return a;
  }
}

bool CadCommandLine::takeEscape() {
  std::wstring& q = !m_typed.empty() ? m_typed : m_script;
  if (q.empty() || q[0] != 27) return false;
  consume(q, 1);
  return true;
}

CadAnswer CadCommandLine::prompt(const std::wstring& text, bool spaces) {
  // With CMDECHO 0, prompts answered by acedCommand's own arguments are not shown.
  bool quiet = answeringFromArguments() && m_variables.hostInt(L"CMDECHO", 1) == 0;
  if (!quiet) print(text);
  CadAnswer a = nextAnswer(spaces);
  while (a.kind == CadAnswer::Text) {
    if (m_tracker && isMoveWord(a.text)) {
      // The mouse moving while a point is asked: the prompt goes on waiting.
      CadAnswer where = nextAnswer(true);
      if (where.kind != CadAnswer::Text) {
        a = where;
        break;
      }
      m_tracker(where.text);
      a = nextAnswer(spaces);
    } else if (a.text.size() > 1 && a.text[0] == L'\'' && m_commands.cmdActive()) {
      // A transparent command typed at a prompt runs, then the prompt is asked again.
      print(a.text + L"\n");
      m_commands.runCommand(a.text);
      print(L"\n" + text);
      a = nextAnswer(spaces);
    } else {
      break;
    }
  }
  if (quiet) return a;
  if (a.kind == CadAnswer::Text) {
    print(a.text + L"\n");
  } else if (a.cancelled()) {
    print(L"*取消*\n");
  } else {
    print(L"\n");
  }
  return a;
}

bool CadCommandLine::answeringFromArguments() const {
  return !m_arguments.empty() && !m_arguments.back().empty() && m_arguments.back().front().kind != CadAnswer::Pause;
}
