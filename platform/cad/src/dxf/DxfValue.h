#pragma once
// Values of DXF groups as numbers: locale-free, tolerant of the blanks some writers leave
// around them; what does not parse reads as 0. Inline: a drawing parses millions of them.
#include <charconv>
#include <string_view>

#include "cad/AcDbObjectId.h"

namespace DxfValue {

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

inline double real(std::string_view s) {
  s = trim(s);
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc()) return 0;
  return d;
}

inline long long integer(std::string_view s) {
  s = trim(s);
  long long v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

inline AcDbHandle handle(std::string_view s) {
  s = trim(s);
  unsigned long long v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return AcDbHandle(v);
}

}  // namespace DxfValue
