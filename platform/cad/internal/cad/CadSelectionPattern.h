#pragma once
// A wildcard pattern ("墙*,~AXIS", "A#[~0-9]", ...) read once and matched against many names.
// Alternatives are separated by commas; "~" in front negates one; "`" takes the next character
// as itself; "*" any run, "?" any character, "#" a digit, "@" a letter, "." neither letter nor
// digit, "[...]" a set (ranges "A-C", "[~...]" outside the set). Letters compare without case.
#include "cad/CadApi.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KTN_CAD_API CadSelectionPattern {
 public:
  explicit CadSelectionPattern(const wchar_t* pattern);
  bool matches(const wchar_t* text, size_t length) const;
  bool matches(const std::wstring& text) const { return matches(text.data(), text.size()); }

 private:
  enum class Kind : uint8_t { Star, Any, Char, Digit, Letter, Other, Set, Never };
  struct Token {
    Kind kind;
    bool negated;  // sets: matches what is outside
    wchar_t ch;
    uint32_t rangesBegin, rangesEnd;
  };
  struct Alternative {
    bool negated;
    uint32_t begin, end;  // tokens
  };
  void compileAlternative(const std::wstring& p, bool negated);
  bool tokenMatches(const Token& t, wchar_t x) const;
  bool alternativeMatches(const Alternative& a, const wchar_t* text, size_t length) const;

  std::vector<Token> m_tokens;
  std::vector<std::pair<wchar_t, wchar_t>> m_ranges;
  std::vector<Alternative> m_alternatives;
};
