/*
 * Drives the text dialogue of the command line. Output is collected in a transcript and, when an
 * echo stream is set, also written there as UTF-8. Answers come first from the innermost argument
 * list, then from typed text, then from script text, which is refilled on demand from a provider
 * callback. prompt prints the question, reads an answer, runs transparent commands typed in
 * between, and echoes what was answered. reset clears every queue and the provider.
 */
#include "cad/CadCommandLine.h"

#include <win/CodePage.h>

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
}

// ---- output
void CadCommandLine::print(const std::wstring& text) {
  m_transcript += text;
  if (m_echo) {
    std::string u = CodePage::ToUtf8(text);
    // The echo stream is flushed after every print.
    std::fwrite(u.data(), 1, u.size(), m_echo);
    std::fflush(m_echo);
  }
}

// ---- input
bool CadCommandLine::fill() {
  // Pending typed or script text is used before the provider is asked for more.
  if (!m_typed.empty() || !m_script.empty()) return true;
  std::wstring more;
  // Empty chunks from the provider are skipped; false from it, or no provider at all, means input
  // has ended.
  while (m_provider && m_provider(more)) {
    if (!more.empty()) {
      m_script += more;
      return true;
    }
  }
  return false;
}

CadAnswer CadCommandLine::nextAnswer(bool spaces) {
  CadAnswer a;
  // The innermost argument list, at the back, is consumed first; a Pause entry is dropped and the
  // answer is then read from typed or script text.
  if (!m_arguments.empty() && !m_arguments.back().empty()) {
    a = m_arguments.back().front();
    m_arguments.back().pop_front();
    if (a.kind != CadAnswer::Pause) return a;
    a = CadAnswer();
  }
  if (!fill()) {
    a.kind = CadAnswer::End;
    return a;
  }
  // Typed text takes precedence over script text.
  std::wstring& q = !m_typed.empty() ? m_typed : m_script;
  size_t i = 0;
  std::wstring tok;
  bool inParen = false;
  int depth = 0;
  bool inQuote = false;
  for (; i < q.size(); ++i) {
    wchar_t c = q[i];
    if (c == 27) {
      // Escape cancels the prompt.
      if (tok.empty()) {
        q.erase(0, i + 1);
        a.kind = CadAnswer::Cancel;
        return a;
      }
      // An escape after some text ends the token there and stays queued, so the next read cancels.
      break;
    }
    if (c == L'\r') continue;
    // A token that starts with ( is read as one balanced expression, including spaces and
    // newlines; parentheses inside strings and backslash escapes are not counted, so (setq a "x)")
    // comes back whole.
    if (tok.empty() && c == L'(') inParen = true;
    if (inParen) {
      if (inQuote && c == L'\\' && i + 1 < q.size()) {
        tok += c;
        tok += q[++i];
        continue;
      }
      if (c == L'"') inQuote = !inQuote;
      if (!inQuote && c == L'(') ++depth;
      if (!inQuote && c == L')') --depth;
      tok += c;
      if (depth == 0) {
        ++i;
        // One space or newline after the closing parenthesis is consumed with the expression.
        if (i < q.size() && (q[i] == L' ' || q[i] == L'\n')) ++i;
        q.erase(0, i);
        a.text = tok;
        return a;
      }
      continue;
    }
    // A plain token ends at a newline, or at a space when spaces is true; the separator is removed
    // along with the token.
    if (c == L'\n' || (spaces && c == L' ')) {
      ++i;
      break;
    }
    tok += c;
  }
  q.erase(0, i);
  a.text = tok;
  return a;
}

CadAnswer CadCommandLine::prompt(const std::wstring& text, bool spaces) {
  // With CMDECHO 0, prompts answered by acedCommand's own arguments are not shown.
  bool quiet = answeringFromArguments() && m_variables.hostInt(L"CMDECHO", 1) == 0;
  if (!quiet) print(text);
  CadAnswer a = nextAnswer(spaces);
  // A transparent command typed at a prompt runs, then the prompt is asked again.
  while (a.kind == CadAnswer::Text && a.text.size() > 1 && a.text[0] == L'\'' && m_commands.cmdActive()) {
    print(a.text + L"\n");
    m_commands.runCommand(a.text);
    print(L"\n" + text);
    a = nextAnswer(spaces);
  }
  // In quiet mode the answer is not echoed either.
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
