#pragma once
// Values of DXF groups as numbers: locale-free, tolerant of the blanks some writers leave
// around them; what does not parse reads as 0. Inline: a drawing parses millions of them.
#include <charconv>
#include <iterator>
#include <string_view>

#include "cad/AcDbObjectId.h"

namespace DxfValue {

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A plain decimal ([-]digits[.digits]) whose digits make an integer of at most 2^53 and with at
// most 22 of them after the point: that integer and the power of ten are both exact doubles, so
// one division rounds it as the general parse would. False for any other text.
inline bool plainDecimal(std::string_view s, double& d) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr unsigned long long kExact = 1ull << 53;
  const char* p = s.data();
  const char* const e = p + s.size();
  const bool negative = p < e && *p == '-';
  p += negative;
  const char* const intStart = p;
  unsigned long long m = 0;
  for (; p < e && *p >= '0' && *p <= '9'; ++p) {
    m = m * 10 + (unsigned)(*p - '0');
    if (m > kExact) return false;
  }
  if (p == intStart) return false;
  size_t fraction = 0;
  if (p < e && *p == '.') {
    const char* const fracStart = ++p;
    for (; p < e && *p >= '0' && *p <= '9'; ++p) {
      m = m * 10 + (unsigned)(*p - '0');
      if (m > kExact) return false;
    }
    fraction = (size_t)(p - fracStart);
    if (fraction >= std::size(kPowersOfTen)) return false;
  }
  if (p != e) return false;
  const double v = (double)m / kPowersOfTen[fraction];
  d = negative ? -v : v;
  return true;
}

// Any text: the general parse of it, blanks around it left out.
inline double generalReal(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double d = 0;
  if (plainDecimal(s, d)) return d;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc()) return 0;
  return d;
}

// The values of a drawing are mostly short plain decimals with no blanks: with at most 15
// digits in all the integer they make stays below 2^53, so it needs no check digit by digit and
// one pass reads it. Anything else takes the general way.
inline double real(std::string_view s) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = s.data();
  const char* const e = p + s.size();
  const bool negative = p < e && *p == '-';
  p += negative;
  const char* const intStart = p;
  unsigned long long m = 0;
  for (; p < e && (unsigned)(*p - '0') < 10; ++p) m = m * 10 + (unsigned)(*p - '0');
  const char* const intEnd = p;
  if (intEnd == intStart) return generalReal(s);
  size_t fraction = 0;
  if (p < e && *p == '.') {
    const char* const fracStart = ++p;
    for (; p < e && (unsigned)(*p - '0') < 10; ++p) m = m * 10 + (unsigned)(*p - '0');
    fraction = (size_t)(p - fracStart);
  }
  if (p != e || (size_t)(intEnd - intStart) + fraction > 15) return generalReal(s);
  const double v = (double)m / kPowersOfTen[fraction];
  return negative ? -v : v;
}

inline long long integer(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// A hexadecimal digit's value; -1 for any other byte.
struct HexDigits {
  signed char value[256];
  constexpr HexDigits() : value() {
    for (int c = 0; c < 256; ++c)
      value[c] = c >= '0' && c <= '9'   ? (signed char)(c - '0')
                 : c >= 'a' && c <= 'f' ? (signed char)(c - 'a' + 10)
                 : c >= 'A' && c <= 'F' ? (signed char)(c - 'A' + 10)
                                        : (signed char)-1;
  }
};
inline constexpr HexDigits kHexDigits{};

// A handle: the hexadecimal digits it starts with, blanks before them left out (none: the null
// handle); one too large for 64 bits is the null handle.
inline AcDbHandle handle(std::string_view s) {
  const char* p = s.data();
  const char* const e = p + s.size();
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  unsigned long long v = 0;
  for (; p < e; ++p) {
    const int digit = kHexDigits.value[(unsigned char)*p];
    if (digit < 0) break;
    if (v >> 60) {
      // Too large: the rest of its digits do not matter.
      return AcDbHandle();
    }
    v = v << 4 | (unsigned)digit;
  }
  return AcDbHandle(v);
}

}  // namespace DxfValue
