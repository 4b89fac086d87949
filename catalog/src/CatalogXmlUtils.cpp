#include "CatalogXmlUtils.h"

#include <charconv>
#include <cstdint>
#include <cstdarg>
#include <string>
#include <type_traits>

namespace CatalogXmlUtils {

void SetErrorText(LPTSTR pszError, LPCTSTR pszFormat, ...) {
  if (pszError == nullptr || pszFormat == nullptr) return;
  CString text;
  va_list args;
  va_start(args, pszFormat);
  text.FormatV(pszFormat, args);
  va_end(args);
  CCatalogResult::CopyErrorText(pszError, text);
}

OpenResult OpenForRead(CXTPPropExchangeXMLNode& px, LPCTSTR pszFileName) {
  if (!px.LoadFromFile(pszFileName)) return OpenResult::CannotLoad;
  if (!px.OnBeforeExchange()) return OpenResult::WrongRoot;
  px.SetCompactMode(TRUE);
  return OpenResult::Ok;
}

CCatalogResult OpenCatalog(CXTPPropExchangeXMLNode& px, LPCTSTR pszFileName, const CString& cannotLoadText,
                           const CString& wrongRootText) {
  switch (OpenForRead(px, pszFileName)) {
    case OpenResult::CannotLoad:
      return CCatalogResult::Error(CCatalogResult::Kind::CannotLoad, cannotLoadText);
    case OpenResult::WrongRoot:
      return CCatalogResult::Error(CCatalogResult::Kind::WrongRoot, wrongRootText);
    case OpenResult::Ok:
      break;
  }
  return CCatalogResult();
}

bool PrepareForWrite(CXTPPropExchangeXMLNode& px) {
  if (!px.OnBeforeExchange()) return false;
  px.SetCompactMode(TRUE);
  return true;
}

namespace {

// The number conversions work on wide text and, for values read from a
// catalogue, straight on the UTF-8 text of the file.
template <typename Ch>
const Ch* SkipBlanks(const Ch* p) {
  // A blank is a space or one of \t \n \v \f \r, which follow each other.
  while (*p == ' ' || static_cast<unsigned>(*p) - '\t' <= '\r' - '\t') ++p;
  return p;
}

// The value of a decimal digit, or a value above 9 for any other character.
template <typename Ch>
inline unsigned DigitValue(Ch c) {
  return static_cast<unsigned>(c) - '0';
}

// The conversions below also say where the reading stopped (*stop: the
// first character not taken as part of the number).
template <typename Ch>
int ParseInt(const Ch* p, const Ch** stop) {
  p = SkipBlanks(p);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (unsigned d; (d = DigitValue(*p)) <= 9; ++p) {
    value = value * 10 + d;
    if (value > 2147483648LL) value = 2147483648LL;  // saturates like C's conversion
  }
  *stop = p;
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int>(value);
}

template <typename Ch>
double ParseDouble(const Ch* p, const Ch** stop) {
  p = SkipBlanks(p);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Plain decimals of up to 15 digits, the usual widths and sizes: the
  // digits make an exact integer and the power of ten is exact, so the one
  // division rounds exactly as the full conversion below does. Longer runs
  // of digits only wrap the integer, which is then not used.
  {
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const Ch* q = p;
    std::uint64_t digits = 0;
    for (unsigned d; (d = DigitValue(*q)) <= 9; ++q) digits = digits * 10 + d;
    size_t count = static_cast<size_t>(q - p);
    size_t decimals = 0;
    if (*q == '.') {
      const Ch* first = ++q;
      for (unsigned d; (d = DigitValue(*q)) <= 9; ++q) digits = digits * 10 + d;
      decimals = static_cast<size_t>(q - first);
      count += decimals;
    }
    if (count > 0 && count <= 15 && *q != 'e' && *q != 'E') {
      *stop = q;
      const double value = static_cast<double>(digits) / kPow10[decimals];
      return negative ? -value : value;
    }
  }
  // Only ASCII can belong to a number: a byte of a UTF-8 sequence and a wide
  // character past ASCII both end it.
  char buf[128];
  size_t n = 0;
  for (; *p && static_cast<std::make_unsigned_t<Ch>>(*p) < 0x80 && n + 1 < sizeof buf; ++p)
    buf[n++] = static_cast<char>(*p);
  const Ch* const start = p - n;
  double value = 0;
  auto r = std::from_chars(buf, buf + n, value);
  *stop = start + (r.ptr - buf);
  if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return 0;
  return negative ? -value : value;
}

}  // namespace

int ToInt(const CString& text) {
  const wchar_t* stop;
  return ParseInt(text.GetString(), &stop);
}

double ToDouble(const CString& text) {
  const wchar_t* stop;
  return ParseDouble(text.GetString(), &stop);
}

CString FromInt(int value) { return CString(std::to_wstring(value)); }

CString FromDouble(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  return CString(std::string(buf, r.ptr).c_str());
}

void ExchangeText(CXTPPropExchange* pPX, LPCTSTR pszName, CString& value) { PX_String(pPX, pszName, value); }

void ExchangeRecordText(CXTPPropExchange* pPX, LPCTSTR pszName, CString& value) {
  // PX_String with an empty default, without the call between.
  if (pPX == nullptr || pPX->ExchangeProp(pszName, value)) return;
  if (pPX->IsLoading()) value = L"";
}

namespace {

// A number of a record as parse reads it from the value's text, escaping
// undone; 0 when the value is missing. The stored text is read straight
// away: a reading that stops before any backslash has seen only characters
// that undoing the escaping leaves as they are, and stopped at one it also
// leaves (a backslash is never part of a number, and what undoing makes of
// one is a backslash or a blank, never a character of a number either).
template <typename T>
T ReadNumber(CXTPPropExchange* pPX, LPCTSTR pszName, T (*parse)(const char*, const char**)) {
  const char* text = nullptr;
  const char* stop = nullptr;
  if (pPX->FindStoredPropUtf8(pszName, text)) {
    if (text == nullptr) return 0;
    const T value = parse(text, &stop);
    if (*stop != '\\') return value;
    std::string unescaped(text);
    CXTPPropExchange::UnescapeUtf8(unescaped);
    return parse(unescaped.c_str(), &stop);
  }
  std::string buffer;
  text = pPX->FindPropUtf8(pszName, buffer);
  return text ? parse(text, &stop) : 0;
}

inline void ExchangeIntValue(CXTPPropExchange* pPX, LPCTSTR pszName, int& value) {
  if (pPX->IsLoading()) {
    value = ReadNumber<int>(pPX, pszName, &ParseInt<char>);
  } else {
    CString text = FromInt(value);
    PX_String(pPX, pszName, text);
  }
}

}  // namespace

void ExchangeInt(CXTPPropExchange* pPX, LPCTSTR pszName, int& value) { ExchangeIntValue(pPX, pszName, value); }

void ExchangeUInt(CXTPPropExchange* pPX, LPCTSTR pszName, UINT& value) {
  // Colour indexes and the like: written "%d", read as a signed decimal.
  int v = static_cast<int>(value);
  ExchangeIntValue(pPX, pszName, v);
  value = static_cast<UINT>(v);
}

void ExchangeDouble(CXTPPropExchange* pPX, LPCTSTR pszName, double& value) {
  if (pPX->IsLoading()) {
    value = ReadNumber<double>(pPX, pszName, &ParseDouble<char>);
  } else {
    CString text = FromDouble(value);
    PX_String(pPX, pszName, text);
  }
}

void ExchangeFlag(CXTPPropExchange* pPX, LPCTSTR pszName, bool& value) {
  CString text;
  if (pPX->IsLoading()) {
    if (!PX_String(pPX, pszName, text)) text.Empty();
    value = text != L"0";
  } else {
    text = value ? L"1" : L"0";
    PX_String(pPX, pszName, text);
  }
}

void ExchangeElementText(CXTPPropExchange* pPX, LPCTSTR pszSection, CString& value) {
  CXTPPropExchangeSection sec(pPX->GetSection(pszSection));
  PX_String(sec, nullptr, value);
}

}  // namespace CatalogXmlUtils
