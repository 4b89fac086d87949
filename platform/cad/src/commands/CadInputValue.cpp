/*
 * Parses the values typed at prompts: reals, points, colour numbers or names, and numbers given as
 * answers. parsePoint uses parseReal for each coordinate, or for a polar distance and angle, and
 * reads relative forms against a last point passed in by the caller. parseReal, parsePoint and
 * parseColor return false and leave their output untouched on text they cannot read, and refuse
 * non-finite results.
 */
#include "cad/CadInputValue.h"

#include "cad/CadAnswer.h"

#include <charconv>
#include <cmath>

#include "cad/AcDbSymbolTable.h"

namespace {
struct NamedColor {
  int index;
  const wchar_t* english;
  const wchar_t* chinese;
};
// Index 256 is BYLAYER and 0 is BYBLOCK; colorName looks names up in this same table.
const NamedColor kNamedColors[] = {{1, L"RED", L"红"},   {2, L"YELLOW", L"黄"},      {3, L"GREEN", L"绿"},
                                   {4, L"CYAN", L"青"},  {5, L"BLUE", L"蓝"},        {6, L"MAGENTA", L"洋红"},
                                   {7, L"WHITE", L"白"}, {256, L"BYLAYER", L"随层"}, {0, L"BYBLOCK", L"随块"}};

// Splits at the first occurrence of a separator; false when there is none.
bool splitAt(const std::wstring& s, wchar_t sep, std::wstring& before, std::wstring& after) {
  size_t p = s.find(sep);
  if (p == std::wstring::npos) return false;
  before = s.substr(0, p);
  after = s.substr(p + 1);
  return true;
}
}  // namespace

namespace CadInputValue {

bool parseReal(const std::wstring& text, double& out) {
  // Only the decimal form: from_chars alone would also take "nan", "inf" and hexadecimal.
  std::string s;
  size_t i = 0;
  // A '+' is dropped rather than copied, since from_chars does not accept a leading plus.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    if (text[i] == L'-') s += '-';
    ++i;
  }
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') {
      ++digits;
    } else if (c == L'.' && !point) {
      point = true;
    } else {
      break;
    }
    s += (char)c;
  }
  // At least one digit is needed: ".5" and "5." pass, "." and "-" alone do not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
    s += 'e';
    ++i;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) s += (char)text[i++];
    size_t expDigits = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++expDigits) s += (char)text[i];
    // "2e" with no exponent digits is refused.
    if (expDigits == 0) return false;
  }
  // Anything left over, a blank included, makes the whole text invalid: "1.5 " and "1.5x" both
  // fail.
  if (i != text.size()) return false;
  double v = 0;
  // Out of range either way (1e400, 1e-400) is refused as well: no drawing holds such a value.
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parsePoint(const std::wstring& textIn, const AcGePoint3d& lastPoint, AcGePoint3d& out) {
  std::wstring text = textIn;
  bool relative = !text.empty() && text[0] == L'@';
  if (relative) text.erase(0, 1);
  if (relative && text.empty()) {
    out = lastPoint;
    return true;
  }
  std::wstring distText, angleText;
  if (splitAt(text, L'<', distText, angleText)) {
    double dist = 0, angle = 0;
    if (!parseReal(distText, dist) || !parseReal(angleText, angle)) return false;
    // The angle is in degrees from the x axis, turning toward y: "@10<90" from (1,1,0) gives about
    // (1,11,0), with z kept from the base.
    double rad = angle * M_PI / 180.0;
    AcGePoint3d base = relative ? lastPoint : AcGePoint3d(0, 0, 0);
    AcGePoint3d p(base.x + dist * std::cos(rad), base.y + dist * std::sin(rad), base.z);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    out = p;
    return true;
  }
  double v[3] = {0, 0, 0};
  int n = 0;
  size_t pos = 0;
  while (true) {
    // A fourth part is refused, as in "1,2,3,4".
    if (n == 3) return false;
    size_t comma = text.find(L',', pos);
    std::wstring part = text.substr(pos, comma == std::wstring::npos ? std::wstring::npos : comma - pos);
    if (!parseReal(part, v[n])) return false;
    ++n;
    if (comma == std::wstring::npos) break;
    pos = comma + 1;
  }
  // One number alone, such as "5", is no point; with two parts z is 0, or the last point's z when
  // relative.
  if (n < 2) return false;
  AcGePoint3d p(v[0], v[1], v[2]);
  // "@2,3" from (1,1,5) gives (3,4,5).
  if (relative) p = lastPoint + p.asVector();
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  out = p;
  return true;
}

bool parseColor(const std::wstring& text, int& index) {
  if (text.empty()) return false;
  if (text[0] >= L'0' && text[0] <= L'9') {
    int v = 0;
    for (wchar_t c : text) {
      if (c < L'0' || c > L'9') return false;
      v = v * 10 + (c - L'0');
      // Checked after each digit, so a long string cannot overflow v: "0300" is refused once it
      // reaches 300, and "256" gives BYLAYER's index.
      if (v > 256) return false;
    }
    index = v;
    return true;
  }
  std::wstring u = cadUpper(text);
  for (const auto& c : kNamedColors) {
    // English names match in any case, Chinese ones only exactly.
    if (u == c.english || text == c.chinese) {
      index = c.index;
      return true;
    }
  }
  return false;
}

std::wstring colorName(int index) {
  for (const auto& c : kNamedColors)
    if (c.index == index) return c.chinese;
  // Any index that is not in the table gives an empty string.
  return L"";
}

bool answerNumber(const CadAnswer& a, double& d) {
  if (a.kind == CadAnswer::Real) {
    d = a.real;
    // A non-finite real is refused, although d has already been written.
    return std::isfinite(d);
  }
  if (a.kind == CadAnswer::Int) {
    d = (double)a.integer;
    return true;
  }
  return a.kind == CadAnswer::Text && parseReal(a.text, d);
}

}  // namespace CadInputValue
