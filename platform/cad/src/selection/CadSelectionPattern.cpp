/*
 * Compiles a wildcard pattern into tokens and matches text against it, ignoring case for ASCII
 * letters. The constructor uppercases the pattern, splits it at unescaped commas into
 * alternatives, and takes a leading "~" as negating one. compileAlternative appends each
 * alternative's tokens, and the ranges of its sets, to shared vectors, recording where its tokens
 * begin and end. matches succeeds when any alternative matches, or when a negated one fails to.
 */
#include "cad/CadSelectionPattern.h"

#include <cwctype>

namespace {
// Only ASCII a to z are uppercased; other characters stay as they are.
inline wchar_t up(wchar_t c) { return c >= L'a' && c <= L'z' ? (wchar_t)(c - L'a' + L'A') : c; }
}  // namespace

CadSelectionPattern::CadSelectionPattern(const wchar_t* pattern) {
  // A null pattern is treated as empty, which gives one empty alternative matching only empty
  // text.
  std::wstring p = pattern ? pattern : L"";
  for (wchar_t& c : p) c = up(c);
  size_t pos = 0;
  while (true) {
    size_t comma = std::wstring::npos;
    for (size_t k = pos; k < p.size(); ++k) {
      // A backquote escapes the next character, so "`," does not split alternatives.
      if (p[k] == L'`') {
        ++k;
        continue;
      }
      if (p[k] == L',') {
        comma = k;
        break;
      }
    }
    // E.g. "A*,~B?" gives the alternatives "A*" and "~B?".
    std::wstring one = p.substr(pos, comma == std::wstring::npos ? std::wstring::npos : comma - pos);
    bool neg = !one.empty() && one[0] == L'~';
    compileAlternative(neg ? one.substr(1) : one, neg);
    if (comma == std::wstring::npos) break;
    pos = comma + 1;
  }
}

void CadSelectionPattern::compileAlternative(const std::wstring& p, bool negated) {
  Alternative a{negated, (uint32_t)m_tokens.size(), 0};
  auto push = [&](Kind k, wchar_t ch = 0) { m_tokens.push_back(Token{k, false, ch, 0, 0}); };
  size_t pi = 0;
  while (pi < p.size()) {
    wchar_t c = p[pi];
    if (c == L'*') {
      // Consecutive stars collapse into one token.
      if (m_tokens.size() == a.begin || m_tokens.back().kind != Kind::Star) push(Kind::Star);
    } else if (c == L'`' && pi + 1 < p.size()) {
      push(Kind::Char, p[pi + 1]);
      ++pi;
    } else if (c == L'?') {
      push(Kind::Any);
    } else if (c == L'#') {
      push(Kind::Digit);
    } else if (c == L'@') {
      push(Kind::Letter);
    } else if (c == L'.') {
      push(Kind::Other);
    } else if (c == L'[') {
      // The search starts after the first member, so a "]" right after "[" is a member: "[]A]"
      // holds "]" and "A".
      size_t close = p.find(L']', pi + 2);
      if (close == std::wstring::npos) {
        // An open set matches nothing, so nothing after it counts.
        push(Kind::Never);
        break;
      }
      // A "~" right after "[" negates the set.
      Token t{Kind::Set, p[pi + 1] == L'~', 0, (uint32_t)m_ranges.size(), 0};
      for (size_t k = pi + 1 + (t.negated ? 1 : 0); k < close; ++k) {
        // "A-C" becomes the range (A, C); a "-" with no character after it inside the set is taken
        // literally.
        if (k + 2 < close && p[k + 1] == L'-') {
          m_ranges.emplace_back(p[k], p[k + 2]);
          k += 2;
        } else {
          m_ranges.emplace_back(p[k], p[k]);
        }
      }
      t.rangesEnd = (uint32_t)m_ranges.size();
      m_tokens.push_back(t);
      pi = close;
    } else {
      push(Kind::Char, c);
    }
    ++pi;
  }
  a.end = (uint32_t)m_tokens.size();
  m_alternatives.push_back(a);
}

bool CadSelectionPattern::tokenMatches(const Token& t, wchar_t x) const {
  switch (t.kind) {
    case Kind::Any:
      return true;
    case Kind::Char:
      return x == t.ch;
    case Kind::Digit:
      return std::iswdigit(x);
    case Kind::Letter:
      // Any code from 0x80 up counts as a letter.
      return std::iswalpha(x) || x >= 0x80;
    case Kind::Other:
      return !std::iswalnum(x);
    case Kind::Set: {
      bool hit = false;
      for (uint32_t k = t.rangesBegin; k < t.rangesEnd && !hit; ++k)
        hit = x >= m_ranges[k].first && x <= m_ranges[k].second;
      return hit != t.negated;
    }
    default:
      return false;
  }
}

// Every token but "*" takes exactly one character, so on a mismatch it is enough to let the
// latest "*" take one character more: linear for each "*", never exponential.
bool CadSelectionPattern::alternativeMatches(const Alternative& a, const wchar_t* text, size_t length) const {
  // starToken and starText hold the token after the latest star and the text position that star
  // has reached.
  uint32_t ti = a.begin, starToken = 0;
  size_t si = 0, starText = 0;
  bool star = false;
  while (si < length) {
    if (ti < a.end && m_tokens[ti].kind == Kind::Star) {
      star = true;
      starToken = ++ti;
      starText = si;
      continue;
    }
    if (ti < a.end && tokenMatches(m_tokens[ti], up(text[si]))) {
      ++ti;
      ++si;
      continue;
    }
    // With no star to widen, the mismatch is final; otherwise the star takes one more character
    // and matching resumes after it.
    if (!star) return false;
    ti = starToken;
    si = ++starText;
  }
  while (ti < a.end && m_tokens[ti].kind == Kind::Star) ++ti;
  return ti == a.end;
}

bool CadSelectionPattern::matches(const wchar_t* text, size_t length) const {
  for (const Alternative& a : m_alternatives)
    if (alternativeMatches(a, text, length) != a.negated) return true;
  return false;
}
