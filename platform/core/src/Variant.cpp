/*
 * Provides BSTR strings, VARIANT values and their conversions, plus the _bstr_t, _variant_t,
 * COleCurrency and COleDateTime wrappers over them. A BSTR is a malloc'd block with its length
 * stored before the text, and a VARIANT owns its BSTR, which VariantClear frees and VariantCopy
 * duplicates. Conversions go through NumberOf to a double or through VariantChangeType to text,
 * and the _variant_t operators build on those. Dates are OLE day counts with the time of day as
 * the fraction, converted with DaysFromCivil and CivilFromDays.
 */
#include <win/Variant.h>

#include <win/CodePage.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Days since 1970-01-01 of a civil date and back (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Counting years from March puts the leap day at the end of the year; for example, 1970-01-01 is
  // handled as the eleventh month of 1969 and yields 0.
  y -= m <= 2;
  // Floor division for negative years, so each 146097-day era starts on a 400-year boundary.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  // Inverse of DaysFromCivil: day 0 gives 1970-01-01.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

const long long kOleEpoch = -25569;  // 1899-12-30 in days since 1970-01-01

std::wstring DecimalText(const DECIMAL& dec) {
  // The 96-bit mantissa is assembled from its high 32 and low 64 bits.
  unsigned __int128 value = (static_cast<unsigned __int128>(dec.Hi32) << 64) | dec.Lo64;
  std::wstring digits;
  do {
    digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value);
  int scale = dec.scale;
  if (scale > 0) {
    while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), L'0');
    digits.insert(digits.size() - static_cast<size_t>(scale), 1, L'.');
    while (digits.back() == L'0') digits.pop_back();
    if (digits.back() == L'.') digits.pop_back();
  }
  // A zero gets no minus sign.
  if ((dec.sign & DECIMAL_NEG) && digits != L"0") digits.insert(digits.begin(), L'-');
  return digits;
}

double DecimalValue(const DECIMAL& dec) {
  unsigned __int128 value = (static_cast<unsigned __int128>(dec.Hi32) << 64) | dec.Lo64;
  // Goes through double, so mantissas beyond 53 bits lose precision.
  double v = static_cast<double>(value) / std::pow(10.0, dec.scale);
  return (dec.sign & DECIMAL_NEG) ? -v : v;
}

// The value of a number-like variant; false for other types.
bool NumberOf(const VARIANT& v, double& out) {
  switch (v.vt) {
    case VT_EMPTY:
      out = 0;
      return true;
    case VT_I2:
      out = v.iVal;
      return true;
    case VT_I4:
      out = v.lVal;
      return true;
    case VT_R4:
      out = v.fltVal;
      return true;
    case VT_R8:
      out = v.dblVal;
      return true;
    case VT_DATE:
      out = v.date;
      return true;
    case VT_CY:
      // Currency is held in ten-thousandths, so 32500 is 3.25.
      out = static_cast<double>(v.cyVal.int64) / 10000.0;
      return true;
    case VT_BOOL:
      // A true boolean counts as -1, matching VARIANT_TRUE.
      out = v.boolVal ? -1 : 0;
      return true;
    case VT_DECIMAL:
      out = DecimalValue(v.decVal);
      return true;
    case VT_I1:
      out = v.cVal;
      return true;
    case VT_UI1:
      out = v.bVal;
      return true;
    case VT_UI2:
      out = v.uiVal;
      return true;
    case VT_UI4:
      out = v.ulVal;
      return true;
    case VT_I8:
      out = static_cast<double>(v.llVal);
      return true;
    case VT_UI8:
      out = static_cast<double>(v.ullVal);
      return true;
    case VT_INT:
      out = v.intVal;
      return true;
    case VT_UINT:
      out = v.uintVal;
      return true;
    case VT_BSTR: {
      if (!v.bstrVal) return false;
      wchar_t* end = nullptr;
      // wcstod skips leading blanks; trailing spaces and tabs are allowed, but nothing else may
      // follow the number: " 12 " gives 12, while "12x" and "" fail.
      out = wcstod(v.bstrVal, &end);
      while (end && (*end == L' ' || *end == L'\t')) ++end;
      return end && end != v.bstrVal && *end == 0;
    }
    default:
      return false;
  }
}

std::wstring NumberText(double value) {
  // Whole numbers below 1e15 print with no exponent or fraction, so 3.0 gives "3"; other values
  // use 15 significant digits, so 1e20 gives "1e+20".
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    wchar_t buf[64];
    swprintf(buf, 64, L"%.0f", value);
    return buf;
  }
  CString s;
  s.Format(L"%.15g", value);
  return s.str();
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  return text ? SysAllocStringLen(text, static_cast<UINT>(wcslen(text))) : nullptr;
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // The length in bytes is kept just before the text, as in the system's BSTR.
  char* block = static_cast<char*>(std::malloc(sizeof(uint32_t) * 2 + (length + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  uint32_t bytes = length * sizeof(OLECHAR);
  std::memcpy(block + sizeof(uint32_t), &bytes, sizeof bytes);
  BSTR s = reinterpret_cast<BSTR>(block + sizeof(uint32_t) * 2);
  // Without source text, the string is filled with zeros.
  if (text)
    wmemcpy(s, text, length);
  else
    wmemset(s, 0, length);
  s[length] = 0;
  return s;
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<char*>(text) - sizeof(uint32_t) * 2);
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof(uint32_t), sizeof bytes);
  return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT* v) {
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  // Only a BSTR owns storage here, so it is the only type freed.
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Copying onto itself must stop here, since clearing would free the source string.
  if (dest == src) return S_OK;
  VariantClear(dest);
  std::memcpy(dest, src, sizeof *dest);
  // After the byte copy both would share one string, so the copy gets its own.
  if (src->vt == VT_BSTR)
    dest->bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  // The result is built apart and stored only on success, so a failed conversion leaves dest
  // unchanged and dest may be src.
  VARIANT result;
  VariantInit(&result);
  result.vt = vt;
  double number = 0;
  switch (vt) {
    case VT_BSTR: {
      std::wstring text;
      if (src->vt == VT_BSTR)
        text = src->bstrVal ? std::wstring(src->bstrVal, SysStringLen(src->bstrVal)) : std::wstring();
      else if (src->vt == VT_DECIMAL)
        text = DecimalText(src->decVal);
      else if (src->vt == VT_CY)
        text = COleCurrency(src->cyVal).Format().str();
      else if (src->vt == VT_BOOL)
        text = src->boolVal ? L"True" : L"False";
      else if (src->vt == VT_DATE)
        text = COleDateTime(src->date).Format(L"%Y/%m/%d %H:%M:%S").str();
      else if (src->vt == VT_EMPTY)
        text.clear();
      else if (NumberOf(*src, number))
        text = src->vt == VT_R4 ? NumberText(static_cast<double>(static_cast<float>(number))) : NumberText(number);
      else
        return DISP_E_TYPEMISMATCH;
      result.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      break;
    }
    case VT_R8:
      if (!NumberOf(*src, number)) return DISP_E_TYPEMISMATCH;
      result.dblVal = number;
      break;
    case VT_I4:
      if (!NumberOf(*src, number)) return DISP_E_TYPEMISMATCH;
      // The bounds keep the rounded value inside LONG: 2147483647.4 rounds to 2147483647, while
      // 2147483647.5 overflows. nearbyint uses the current rounding mode, which is half to even by
      // default.
      if (number >= 2147483647.5 || number < -2147483648.5) return DISP_E_OVERFLOW;
      result.lVal = static_cast<LONG>(std::nearbyint(number));
      break;
    case VT_BOOL:
      if (!NumberOf(*src, number)) return DISP_E_TYPEMISMATCH;
      // Text reaches here through NumberOf, so only numeric text converts; "True" is a type
      // mismatch.
      result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  if (dest == src)
    VariantClear(dest);
  else
    VariantClear(dest);
  *dest = result;
  return S_OK;
}

_bstr_t::_bstr_t(const char* utf8)
    : m_text(utf8 ? CodePage::FromUtf8(utf8) : std::wstring()), m_null(utf8 == nullptr) {}

_variant_t::_variant_t() { VariantInit(this); }
_variant_t::_variant_t(const VARIANT& v) {
  VariantInit(this);
  VariantCopy(this, &v);
}
_variant_t::_variant_t(const _variant_t& v) : VARIANT() {
  VariantInit(this);
  VariantCopy(this, &v);
}
_variant_t::_variant_t(short value, VARTYPE t) {
  VariantInit(this);
  if (t == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I2;
    iVal = value;
  }
}
_variant_t::_variant_t(long value, VARTYPE t) {
  VariantInit(this);
  if (t == VT_ERROR) {
    vt = VT_ERROR;
    scode = static_cast<SCODE>(value);
  } else if (t == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    vt = VT_I4;
    lVal = static_cast<LONG>(value);
  }
}
_variant_t::_variant_t(int value, VARTYPE t) {
  VariantInit(this);
  // Only an explicit VT_I4 gives VT_I4; every other tag gives VT_INT.
  vt = t == VT_I4 ? VT_I4 : VT_INT;
  intVal = value;
}
_variant_t::_variant_t(unsigned int value, VARTYPE t) {
  VariantInit(this);
  vt = t == VT_UI4 ? VT_UI4 : VT_UINT;
  uintVal = value;
}
_variant_t::_variant_t(unsigned long value, VARTYPE) {
  VariantInit(this);
  vt = VT_UI4;
  ulVal = static_cast<ULONG>(value);
}
_variant_t::_variant_t(unsigned short value) {
  VariantInit(this);
  vt = VT_UI2;
  uiVal = value;
}
_variant_t::_variant_t(BYTE value) {
  VariantInit(this);
  vt = VT_UI1;
  bVal = value;
}
_variant_t::_variant_t(float value) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = value;
}
_variant_t::_variant_t(double value, VARTYPE t) {
  VariantInit(this);
  if (t == VT_DATE) {
    vt = VT_DATE;
    date = value;
  } else {
    vt = VT_R8;
    dblVal = value;
  }
}
_variant_t::_variant_t(bool value) {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
_variant_t::_variant_t(const CY& value) {
  VariantInit(this);
  vt = VT_CY;
  cyVal = value;
}
_variant_t::_variant_t(const DECIMAL& value) {
  VariantInit(this);
  vt = VT_DECIMAL;
  decVal = value;
}
_variant_t::_variant_t(long long value) {
  VariantInit(this);
  vt = VT_I8;
  llVal = value;
}
_variant_t::_variant_t(unsigned long long value) {
  VariantInit(this);
  vt = VT_UI8;
  ullVal = value;
}
_variant_t::_variant_t(const wchar_t* text) {
  VariantInit(this);
  vt = VT_BSTR;
  // A null pointer gives an empty string rather than a null BSTR.
  bstrVal = SysAllocString(text ? text : L"");
}
_variant_t::_variant_t(const CString& text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
}
_variant_t::_variant_t(const _bstr_t& text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = SysAllocStringLen(text.str().data(), text.length());
}
_variant_t::_variant_t(const char* utf8) : _variant_t(CString(utf8)) {}
_variant_t::~_variant_t() { VariantClear(this); }
_variant_t& _variant_t::operator=(const _variant_t& v) {
  VariantCopy(this, &v);
  return *this;
}
_variant_t& _variant_t::operator=(const VARIANT& v) {
  VariantCopy(this, &v);
  return *this;
}
void _variant_t::Clear() { VariantClear(this); }
_variant_t::operator double() const {
  double n = 0;
  return NumberOf(*this, n) ? n : 0.0;
}
_variant_t::operator long() const {
  double n = 0;
  // Rounds as VariantChangeType does; a value that is not number-like gives 0.
  return NumberOf(*this, n) ? static_cast<long>(std::nearbyint(n)) : 0L;
}
_variant_t::operator bool() const {
  double n = 0;
  return NumberOf(*this, n) && n != 0;
}
_variant_t::operator _bstr_t() const { return _bstr_t(static_cast<CString>(*this)); }
_variant_t::operator CString() const {
  VARIANT text;
  VariantInit(&text);
  // A value that cannot become text gives an empty string.
  if (FAILED(VariantChangeType(&text, this, 0, VT_BSTR))) return CString();
  CString s(text.bstrVal ? std::wstring(text.bstrVal, SysStringLen(text.bstrVal)) : std::wstring());
  VariantClear(&text);
  return s;
}

COleCurrency::COleCurrency(long units, long fractionalUnits) {
  // fractionalUnits are ten-thousandths: (3, 2500) gives 32500, that is 3.25.
  m_cur.int64 = static_cast<LONGLONG>(units) * 10000 + fractionalUnits;
}

CString COleCurrency::Format(DWORD, unsigned long) const {
  if (m_status != valid) return CString();
  LONGLONG v = m_cur.int64;
  bool negative = v < 0;
  // Negating in unsigned arithmetic also covers the most negative value.
  unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  CString s;
  s.Format(L"%s%llu", negative ? L"-" : L"", a / 10000);
  unsigned frac = static_cast<unsigned>(a % 10000);
  if (frac) {
    CString f;
    f.Format(L".%04u", frac);
    // -32500 prints "-3" and ".2500", which is trimmed to "-3.25".
    f.TrimRight(L'0');
    s += f;
  }
  return s;
}

COleDateTime::COleDateTime(DATE date) : m_dt(date) {
  // NaN, infinities and values outside this day range mark the date invalid.
  m_status = std::isfinite(date) && date >= -657434.0 && date < 2958466.0 ? valid : invalid;
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59) {
    m_status = invalid;
    return;
  }
  int y, m, d;
  long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // Converting back catches days a month lacks: 2023-02-30 comes back as 2023-03-02, so it is
  // rejected.
  CivilFromDays(days, y, m, d);
  if (d != day) {
    m_status = invalid;
    return;
  }
  double whole = static_cast<double>(days - kOleEpoch);
  double frac = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before the epoch the time is subtracted, so the fraction's size is the time of day either way:
  // 1899-12-29 12:00 is -1.5.
  m_dt = whole >= 0 ? whole + frac : whole - frac;
}

bool COleDateTime::Split(int parts[6]) const {
  if (m_status != valid) return false;
  double whole = std::trunc(m_dt);
  double frac = std::fabs(m_dt - whole);
  // Rounding to the nearest second may reach 86400, which is carried into the next day.
  long long seconds = std::llround(frac * 86400.0);
  long long day = static_cast<long long>(whole);
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
  int y, m, d;
  CivilFromDays(day + kOleEpoch, y, m, d);
  parts[0] = y;
  parts[1] = m;
  parts[2] = d;
  parts[3] = static_cast<int>(seconds / 3600);
  parts[4] = static_cast<int>(seconds / 60 % 60);
  parts[5] = static_cast<int>(seconds % 60);
  return true;
}

int COleDateTime::Part(int index) const {
  int p[6];
  // An invalid date gives -1 for every part.
  return Split(p) ? p[index] : -1;
}

int COleDateTime::GetYear() const { return Part(0); }
int COleDateTime::GetMonth() const { return Part(1); }
int COleDateTime::GetDay() const { return Part(2); }
int COleDateTime::GetHour() const { return Part(3); }
int COleDateTime::GetMinute() const { return Part(4); }
int COleDateTime::GetSecond() const { return Part(5); }

CString COleDateTime::Format(LPCWSTR format) const {
  int p[6];
  if (!format || !Split(p)) return CString();
  CString out;
  for (const wchar_t* f = format; *f; ++f) {
    // Characters other than % are copied as they are, and so is a lone trailing %.
    if (*f != L'%' || !f[1]) {
      out += *f;
      continue;
    }
    ++f;
    switch (*f) {
      case L'Y':
        out.AppendFormat(L"%04d", p[0]);
        break;
      case L'm':
        out.AppendFormat(L"%02d", p[1]);
        break;
      case L'd':
        out.AppendFormat(L"%02d", p[2]);
        break;
      case L'H':
        out.AppendFormat(L"%02d", p[3]);
        break;
      case L'M':
        out.AppendFormat(L"%02d", p[4]);
        break;
      case L'S':
        out.AppendFormat(L"%02d", p[5]);
        break;
      case L'%':
        out += L'%';
        break;
      default:
        // Unknown specifiers are kept along with their %.
        out += L'%';
        out += *f;
        break;
    }
  }
  return out;
}
