#pragma once
// What makes a line pair of a DXF text a group: its code a number the format knows, the value
// of a numeric code a finite number. Shared by every pass that cuts a text into groups, so that
// each accepts and refuses the very same lines.
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "cad/AcResbuf.h"

namespace DxfGroupSyntax {

constexpr int kFirstCode = -5, kLastCode = 1071;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Which group codes hold numbers: their values are checked as they are cut.
class NumericCodes {
 public:
  NumericCodes() {
    for (int c = kFirstCode; c <= kLastCode; ++c) {
      CadValueKind k = cadValueKind(c);
      m_numeric[c - kFirstCode] = k == CadValueKind::Real || k == CadValueKind::Point || k == CadValueKind::Short ||
                                  k == CadValueKind::Long || k == CadValueKind::Int64;
    }
  }
  bool operator()(int code) const { return m_numeric[code - kFirstCode]; }

  static const NumericCodes& instance() {
    static const NumericCodes numeric;
    return numeric;
  }

 private:
  std::array<bool, kLastCode - kFirstCode + 1> m_numeric{};
};

// A group code line [c, ce) without its line end: trimmed to the code's text (c, ce moved), and
// its number when that is at most five digits with an optional minus. False for any other text.
inline bool parseCode(const char*& c, const char*& ce, int& code) {
  if (ce > c && ce[-1] == '\r') --ce;
  while (c < ce && isBlank(*c)) ++c;
  while (ce > c && isBlank(ce[-1])) --ce;
  bool negative = c < ce && *c == '-';
  const char* d = c + negative;
  code = 0;
  bool ok = d < ce && ce - d <= 5;
  for (const char* q = d; ok && q < ce; ++q) {
    ok = isDigit(*q);
    code = code * 10 + (*q - '0');
  }
  if (negative) code = -code;
  return ok;
}

inline bool knownCode(int code) { return code >= kFirstCode && code <= kLastCode; }

// A finite decimal number, blanks around it allowed: [+-]digits[.digits][e[+-]digits]. "nan",
// "inf", hexadecimal and numbers too large for a double are not numbers of a drawing. Every
// finite double is: a number is placed by the power of ten of its first significant digit, and
// one whose power is that of the largest double is parsed and refused only when it comes out
// infinite.
inline bool isNumber(std::string_view s) {
  const char* p = s.data();
  const char* e = p + s.size();
  while (p < e && isBlank(*p)) ++p;
  while (e > p && isBlank(e[-1])) --e;
  if (p < e && (*p == '-' || *p == '+')) ++p;
  const char* unsignedStart = p;
  const char* intStart = p;
  while (p < e && *p == '0') ++p;
  const char* significant = p;
  while (p < e && isDigit(*p)) ++p;
  long intDigits = p - significant;
  bool digits = p > intStart;
  long fractionZeros = 0;
  bool fractionDigits = false;
  if (p < e && *p == '.') {
    ++p;
    const char* frac = p;
    while (p < e && *p == '0') ++p;
    fractionZeros = p - frac;
    while (p < e && isDigit(*p)) ++p;
    fractionDigits = p > frac + fractionZeros;
    digits = digits || p > frac;
  }
  if (!digits) return false;
  long exponent = 0;
  if (p < e) {
    if (*p != 'e' && *p != 'E') return false;
    ++p;
    bool negative = p < e && *p == '-';
    if (p < e && (*p == '-' || *p == '+')) ++p;
    if (p == e) return false;
    for (; p < e; ++p) {
      if (!isDigit(*p)) return false;
      if (exponent < 1000000000000L) exponent = exponent * 10 + (*p - '0');
    }
    if (negative) exponent = -exponent;
  }
  // Zero, whatever its exponent, and a number below the smallest double (read as 0) are numbers.
  if (intDigits == 0 && !fractionDigits) return true;
  const long power = (intDigits > 0 ? intDigits - 1 : -(fractionZeros + 1)) + exponent;
  if (power != 308) return power < 308;
  double v = 0;
  auto r = std::from_chars(unsignedStart, e, v);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// The records that open and close sections, tables and blocks, and the end of the drawing: the
// only types whose place the structure of a drawing checks (given inside a section).
inline bool isStructural(std::string_view type) {
  switch (type.empty() ? '\0' : type.front()) {
    case 'S':
      return type == "SECTION";
    case 'E':
      return type == "EOF" || type == "ENDSEC" || type == "ENDTAB" || type == "ENDBLK";
    case 'T':
      return type == "TABLE";
    case 'B':
      return type == "BLOCK";
    default:
      return false;
  }
}

}  // namespace DxfGroupSyntax
