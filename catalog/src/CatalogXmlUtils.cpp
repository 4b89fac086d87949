#include "CatalogXmlUtils.h"

#include <charconv>
#include <cstdarg>
#include <cwchar>
#include <string>

namespace CatalogXmlUtils {

void SetErrorText(LPTSTR pszError, LPCTSTR pszFormat, ...) {
  if (pszError == nullptr || pszFormat == nullptr) return;
  CString text;
  va_list args;
  va_start(args, pszFormat);
  text.FormatV(pszFormat, args);
  va_end(args);
  int n = text.GetLength();
  if (n > kErrorTextSize - 1) n = kErrorTextSize - 1;
  std::wmemcpy(pszError, text.GetString(), static_cast<size_t>(n));
  pszError[n] = 0;
}

OpenResult OpenForRead(CXTPPropExchangeXMLNode& px, LPCTSTR pszFileName) {
  if (!px.LoadFromFile(pszFileName)) return OpenResult::CannotLoad;
  if (!px.OnBeforeExchange()) return OpenResult::WrongRoot;
  px.SetCompactMode(TRUE);
  return OpenResult::Ok;
}

bool PrepareForWrite(CXTPPropExchangeXMLNode& px) {
  if (!px.OnBeforeExchange()) return false;
  px.SetCompactMode(TRUE);
  return true;
}

namespace {

const wchar_t* SkipBlanks(const wchar_t* p) {
  while (*p == L' ' || *p == L'\t' || *p == L'\n' || *p == L'\r' || *p == L'\v' || *p == L'\f') ++p;
  return p;
}

}  // namespace

int ToInt(const CString& text) {
  const wchar_t* p = SkipBlanks(text.GetString());
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  long long value = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    value = value * 10 + (*p - L'0');
    if (value > 2147483648LL) value = 2147483648LL;  // saturates like C's conversion
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int>(value);
}

double ToDouble(const CString& text) {
  const wchar_t* p = SkipBlanks(text.GetString());
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  char buf[128];
  size_t n = 0;
  for (; *p && *p < 0x80 && n + 1 < sizeof buf; ++p) buf[n++] = static_cast<char>(*p);
  double value = 0;
  auto r = std::from_chars(buf, buf + n, value);
  if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return 0;
  return negative ? -value : value;
}

CString FromInt(int value) { return CString(std::to_wstring(value)); }

CString FromDouble(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  return CString(std::string(buf, r.ptr).c_str());
}

void ExchangeText(CXTPPropExchange* pPX, LPCTSTR pszName, CString& value) { PX_String(pPX, pszName, value); }

void ExchangeInt(CXTPPropExchange* pPX, LPCTSTR pszName, int& value) {
  CString text;
  if (pPX->IsLoading()) {
    PX_String(pPX, pszName, text);
    value = ToInt(text);
  } else {
    text = FromInt(value);
    PX_String(pPX, pszName, text);
  }
}

void ExchangeUInt(CXTPPropExchange* pPX, LPCTSTR pszName, UINT& value) {
  // Colour indexes and the like: written "%d", read as a signed decimal.
  int v = static_cast<int>(value);
  ExchangeInt(pPX, pszName, v);
  value = static_cast<UINT>(v);
}

void ExchangeDouble(CXTPPropExchange* pPX, LPCTSTR pszName, double& value) {
  CString text;
  if (pPX->IsLoading()) {
    PX_String(pPX, pszName, text);
    value = ToDouble(text);
  } else {
    text = FromDouble(value);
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
