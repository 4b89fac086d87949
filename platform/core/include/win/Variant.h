// Automation values: VARIANT with its VT_ types, BSTR, CY, DECIMAL and DATE,
// the compiler's _variant_t and _bstr_t wrappers, and the class library's
// COleCurrency and COleDateTime, as far as the suite converts values to text
// and hands cell values around.
#pragma once
#include "CoreApi.h"

#include <win/String.h>

typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef double DATE;
typedef LONG SCODE;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
};

union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;  // the amount times 10000
};

struct DECIMAL {
  USHORT wReserved;
  BYTE scale;  // decimal places
  BYTE sign;   // 0x80 for negative
  ULONG Hi32;
  ULONGLONG Lo64;
};
#define DECIMAL_NEG ((BYTE)0x80)

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    void* byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    DECIMAL* pdecValUnused;
  };
  DECIMAL decVal;  // VT_DECIMAL keeps its value here
};
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

// BSTR: length-prefixed wide text.
KTN_CORE_API BSTR SysAllocString(const OLECHAR* text);
KTN_CORE_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
KTN_CORE_API void SysFreeString(BSTR text);
KTN_CORE_API UINT SysStringLen(BSTR text);

KTN_CORE_API void VariantInit(VARIANT* v);
KTN_CORE_API HRESULT VariantClear(VARIANT* v);
KTN_CORE_API HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Supported targets: VT_BSTR, VT_R8, VT_I4, VT_BOOL from the number, text,
// currency, date and decimal types. DISP_E_TYPEMISMATCH otherwise.
KTN_CORE_API HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define LOCALE_USER_DEFAULT 0x0400
#define LANG_USER_DEFAULT 0x0400

class KTN_CORE_API _bstr_t {
 public:
  _bstr_t() = default;
  _bstr_t(const wchar_t* text) : m_text(text ? text : L""), m_null(text == nullptr) {}
  _bstr_t(const CString& text) : m_text(text.str()), m_null(false) {}
  _bstr_t(const char* utf8);
  operator const wchar_t*() const { return m_null ? nullptr : m_text.c_str(); }
  operator CString() const { return CString(m_text); }
  UINT length() const { return static_cast<UINT>(m_text.size()); }
  const std::wstring& str() const { return m_text; }
  _bstr_t& operator+=(const _bstr_t& other) {
    m_text += other.m_text;
    m_null = false;
    return *this;
  }
  bool operator==(const _bstr_t& other) const { return m_text == other.m_text; }
  bool operator!=(const _bstr_t& other) const { return m_text != other.m_text; }

 private:
  std::wstring m_text;
  bool m_null = true;
};

class KTN_CORE_API _variant_t : public VARIANT {
 public:
  _variant_t();
  _variant_t(const VARIANT& v);
  _variant_t(const _variant_t& v);
  _variant_t(short value, VARTYPE vt = VT_I2);
  _variant_t(long value, VARTYPE vt = VT_I4);
  _variant_t(int value, VARTYPE vt = VT_INT);
  _variant_t(unsigned int value, VARTYPE vt = VT_UINT);
  _variant_t(unsigned long value, VARTYPE vt = VT_UI4);
  _variant_t(unsigned short value);
  _variant_t(BYTE value);
  _variant_t(float value);
  _variant_t(double value, VARTYPE vt = VT_R8);  // VT_DATE makes a date
  _variant_t(bool value);
  _variant_t(const CY& value);
  _variant_t(const DECIMAL& value);
  _variant_t(long long value);
  _variant_t(unsigned long long value);
  _variant_t(const wchar_t* text);
  _variant_t(const CString& text);
  _variant_t(const _bstr_t& text);
  _variant_t(const char* utf8);
  ~_variant_t();
  _variant_t& operator=(const _variant_t& v);
  _variant_t& operator=(const VARIANT& v);

  void Clear();
  // Conversions throw nothing: a value that does not convert gives 0 or empty.
  operator double() const;
  operator long() const;
  operator int() const { return static_cast<int>(static_cast<long>(*this)); }
  operator bool() const;
  operator _bstr_t() const;
  operator CString() const;
};

class KTN_CORE_API COleCurrency {
 public:
  enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };
  COleCurrency() { m_cur.int64 = 0; }
  COleCurrency(CY cy) : m_cur(cy) {}
  COleCurrency(long units, long fractionalUnits);  // fractional in 1/10000
  // The amount as the system writes it: no grouping, the decimals it needs.
  CString Format(DWORD flags = 0, unsigned long lcid = LANG_USER_DEFAULT) const;
  CY m_cur;
  CurrencyStatus m_status = valid;
};

class KTN_CORE_API COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2, error = -1 };
  COleDateTime() = default;
  COleDateTime(DATE date);
  COleDateTime(int year, int month, int day, int hour, int minute, int second);
  DateTimeStatus GetStatus() const { return m_status; }
  // -1 when the date is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  CString Format(LPCWSTR format) const;
  DATE m_dt = 0;
  DateTimeStatus m_status = valid;

 private:
  // Year, month, day, hour, minute and second; false when not valid.
  bool Split(int parts[6]) const;
  // One of those parts, -1 when not valid.
  int Part(int index) const;
};
