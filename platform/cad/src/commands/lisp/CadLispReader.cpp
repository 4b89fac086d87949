/*
 * Turns LISP text into CadLispValue forms with one cursor (m_at) and one line counter (m_line)
 * over text it holds by reference, so the text must outlive the reader. readAll calls skipBlank to
 * reach each form and then readForm, which looks at the first character to read a list, a quoted
 * form, a string or an atom, and calls itself for nested forms. skipBlank must have returned true
 * before readForm runs, because readForm reads the character at m_at without a bound check. Each
 * error names the line on which the failing construct starts.
 */
#include "commands/lisp/CadLispReader.h"

#include <cerrno>
#include <cstdlib>
#include <cwctype>

#include "cad/AcDbSymbolTable.h"
#include "commands/lisp/CadLispError.h"

namespace {
// Characters that end an atom. ';' is among them, so a comment may follow a word with no space, as
// in abc;note.
bool isDelimiter(wchar_t c) {
  return c == L'(' || c == L')' || c == L'"' || c == L';' || c == L'\'' || std::iswspace(c);
}

// A whole number or a real as LISP writes them ("12", "-3", "2.5", ".5", "1e3"); false for
// anything else, which is then a symbol.
bool parseNumber(const std::wstring& word, CadLispValue& out) {
  if (word.empty()) return false;
  // One leading sign is allowed. A "+" or "-" alone has no digits, so it fails below and is read
  // as a symbol.
  size_t i = (word[0] == L'-' || word[0] == L'+') ? 1 : 0;
  bool digits = false, point = false, exponent = false;
  for (; i < word.size(); ++i) {
    wchar_t c = word[i];
    if (c >= L'0' && c <= L'9') {
      digits = true;
    } else if (c == L'.' && !point && !exponent) {
      // A point is allowed once and only before an exponent. So "1.2.3" and "1e2.5" are symbols,
      // while ".5" is a real.
      point = true;
    } else if ((c == L'e' || c == L'E') && digits && !exponent) {
      // An exponent needs a digit before it and may take one sign after it. "1e" and "1e+" return
      // false, so they are read as symbols.
      exponent = true;
      if (i + 1 < word.size() && (word[i + 1] == L'-' || word[i + 1] == L'+')) ++i;
      if (i + 1 >= word.size()) return false;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  // Only ASCII digits, signs, points and e/E get this far, so narrowing each character keeps the
  // text as it was.
  std::string narrow(word.begin(), word.end());
  if (!point && !exponent) {
    // errno is cleared so that only this call's range error is seen. "99999999999999999999"
    // overflows strtoll and becomes a real. "3000000000" fits a long long but fails the 32-bit
    // test, so it too becomes the real 3e9.
    errno = 0;
    long long v = std::strtoll(narrow.c_str(), nullptr, 10);
    // A whole number too large for the host's 32 bits becomes a real, as the host reads it.
    if (errno == 0 && v >= -2147483648LL && v <= 2147483647LL) {
      out = CadLispValue::number(v);
      return true;
    }
  }
  out = CadLispValue::realNumber(std::strtod(narrow.c_str(), nullptr));
  return true;
}
}  // namespace

std::vector<CadLispValue> CadLispReader::readAll() {
  std::vector<CadLispValue> forms;
  while (skipBlank()) forms.push_back(readForm());
  return forms;
}

// Returns true with m_at on the first character of a form, and false at the end of the text. The
// '\n' that ends a line comment is left for the loop, so it is counted only once.
bool CadLispReader::skipBlank() {
  while (m_at < m_text.size()) {
    wchar_t c = m_text[m_at];
    if (c == L'\n') {
      ++m_line;
      ++m_at;
    } else if (std::iswspace(c) || c == 0xFEFF) {
      ++m_at;
    } else if (c == L';') {
      if (m_at + 1 < m_text.size() && m_text[m_at + 1] == L'|') {
        const int line = m_line;
        // A block comment that is never closed is reported at the line it opens on. Otherwise
        // m_line is advanced by the newlines inside the comment before the cursor jumps past "|;".
        size_t end = m_text.find(L"|;", m_at + 2);
        if (end == std::wstring::npos) throw CadLispError{L"", L"注释 \";|\" 没有结束 \"|;\"", line};
        for (size_t k = m_at; k < end; ++k)
          if (m_text[k] == L'\n') ++m_line;
        m_at = end + 2;
      } else {
        while (m_at < m_text.size() && m_text[m_at] != L'\n') ++m_at;
      }
    } else {
      return true;
    }
  }
  return false;
}

CadLispValue CadLispReader::readForm() {
  const int line = m_line;
  wchar_t c = m_text[m_at];
  if (c == L')') throw CadLispError{L"", L"多余的右括号 \")\"", line};
  // A quote reads the next form, skipping any blanks and comments in between. It wraps that form
  // as (QUOTE form), marked with the line of the quote.
  if (c == L'\'') {
    ++m_at;
    if (!skipBlank()) throw CadLispError{L"", L"引号 \"'\" 后面缺少表达式", line};
    CadLispValue quoted = readForm();
    CadLispValue form = CadLispValue::list({CadLispValue::symbol(L"QUOTE"), quoted});
    form.line = line;
    return form;
  }
  if (c == L'(') {
    ++m_at;
    std::vector<CadLispValue> items;
    while (true) {
      if (!skipBlank()) throw CadLispError{L"", L"表达式缺少右括号 \")\"", line};
      if (m_text[m_at] == L')') {
        ++m_at;
        break;
      }
      // A dotted pair is read as a list of its two sides; the host's subset has no pairs.
      if (m_text[m_at] == L'.' && m_at + 1 < m_text.size() && isDelimiter(m_text[m_at + 1]) && !items.empty()) {
        throw CadLispError{L"", L"不支持点对 \"( a . b )\"", m_line};
      }
      items.push_back(readForm());
    }
    CadLispValue form = CadLispValue::list(std::move(items));
    form.line = line;
    return form;
  }
  if (c == L'"') return readString();
  return readAtom();
}

CadLispValue CadLispReader::readString() {
  const int line = m_line;
  ++m_at;
  std::wstring s;
  while (true) {
    if (m_at >= m_text.size()) throw CadLispError{L"", L"字符串缺少结束的引号 \"\"\"", line};
    wchar_t c = m_text[m_at++];
    if (c == L'"') break;
    if (c == L'\n') ++m_line;
    // A backslash takes the next character: n, t, r and e become control characters, and any other
    // character, including '"' and '\', stands for itself. A backslash that is the last character
    // of the text is kept as is, and the missing closing quote is then reported.
    if (c == L'\\' && m_at < m_text.size()) {
      wchar_t e = m_text[m_at++];
      switch (e) {
        case L'n': s += L'\n'; break;
        case L't': s += L'\t'; break;
        case L'r': s += L'\r'; break;
        case L'e': s += wchar_t(27); break;
        // An escaped newline is kept in the string and still counted as a line.
        case L'\n':
          ++m_line;
          s += e;
          break;
        default: s += e;
      }
      continue;
    }
    s += c;
  }
  CadLispValue v = CadLispValue::string(std::move(s));
  v.line = line;
  return v;
}

CadLispValue CadLispReader::readAtom() {
  const int line = m_line;
  size_t start = m_at;
  while (m_at < m_text.size() && !isDelimiter(m_text[m_at])) ++m_at;
  std::wstring word = m_text.substr(start, m_at - start);
  CadLispValue v;
  // The word is never empty here, because readForm and skipBlank have already dealt with every
  // delimiter. Anything that is not a number is upper-cased, so foo and FOO are one symbol, and
  // nil in any case becomes the nil value rather than a symbol.
  if (!parseNumber(word, v)) {
    std::wstring upper = cadUpper(word);
    v = upper == L"NIL" ? CadLispValue::nil() : CadLispValue::symbol(upper);
  }
  v.line = line;
  return v;
}
