// CString: the wide text class of the suite, with the semantics of the MFC
// string the suite was written against (indexes, searches, Format with %s for
// wide text, Tokenize, GetBuffer/ReleaseBuffer). Text is held as wchar_t.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

class KTN_CORE_API CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const wchar_t* text) : m_str(text ? text : L"") {}
  CString(const wchar_t* text, int length) : m_str(text ? std::wstring(text, length > 0 ? length : 0) : std::wstring()) {}
  CString(wchar_t ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}
  CString(const std::wstring& text) : m_str(text) {}
  CString(std::wstring&& text) : m_str(std::move(text)) {}
  CString(std::wstring_view text) : m_str(text) {}
  // Narrow text is taken as UTF-8 (the encoding of the file system and of
  // processes); text in the ANSI code page goes through CodePage explicitly.
  CString(const char* utf8);
  CString(const std::string& utf8);

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const wchar_t* text) {
    m_str = text ? text : L"";
    return *this;
  }
  CString& operator=(wchar_t ch) {
    m_str.assign(1, ch);
    return *this;
  }
  CString& operator=(const char* utf8) { return *this = CString(utf8); }

  // Length and access.
  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  wchar_t GetAt(int index) const;
  void SetAt(int index, wchar_t ch);
  wchar_t operator[](int index) const { return GetAt(index); }
  operator const wchar_t*() const { return m_str.c_str(); }
  const wchar_t* GetString() const { return m_str.c_str(); }
  const std::wstring& str() const { return m_str; }
  std::wstring& str() { return m_str; }
  // The text as UTF-8, for the file system and processes.
  std::string ToUtf8() const;

  // Concatenation.
  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(const wchar_t* s) {
    if (s) m_str += s;
    return *this;
  }
  CString& operator+=(wchar_t ch) {
    m_str += ch;
    return *this;
  }
  void Append(const wchar_t* s) { *this += s; }
  void Append(const wchar_t* s, int n) {
    if (s && n > 0) m_str.append(s, n);
  }

  // Comparisons. Without regard to case folds ASCII letters only.
  int Compare(const wchar_t* s) const;
  int CompareNoCase(const wchar_t* s) const;

  // Extraction. Counts and starts are clamped as MFC clamps them.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const wchar_t* charSet) const;

  // Searching: -1 when not found.
  int Find(wchar_t ch, int start = 0) const;
  int Find(const wchar_t* sub, int start = 0) const;
  int ReverseFind(wchar_t ch) const;
  int FindOneOf(const wchar_t* charSet) const;

  // Changing in place.
  CString& MakeUpper();
  CString& MakeLower();
  int Replace(wchar_t oldCh, wchar_t newCh);
  int Replace(const wchar_t* oldText, const wchar_t* newText);
  int Remove(wchar_t ch);
  int Insert(int index, wchar_t ch);
  int Insert(int index, const wchar_t* text);
  int Delete(int index, int count = 1);
  CString& Trim();
  CString& Trim(wchar_t target);
  CString& Trim(const wchar_t* targets);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t target);
  CString& TrimLeft(const wchar_t* targets);
  CString& TrimRight();
  CString& TrimRight(wchar_t target);
  CString& TrimRight(const wchar_t* targets);
  void Truncate(int length);

  // Next token after start, skipping leading delimiters; start becomes -1 and
  // the result empty when no token is left.
  CString Tokenize(const wchar_t* delimiters, int& start) const;

  // printf-style formatting with the MFC conventions of the wide build:
  // %s and %c take wide text, %S, %hs and %hc narrow (UTF-8) text, %ls wide;
  // l on an integer conversion is 32 bits, ll and I64 are 64 bits, I and z
  // pointer-sized. Numbers are written in the C locale whatever the process
  // locale is.
  void Format(const wchar_t* format, ...);
  void FormatV(const wchar_t* format, va_list args);
  void AppendFormat(const wchar_t* format, ...);
  void AppendFormatV(const wchar_t* format, va_list args);

  // Direct buffer access: GetBuffer(n) gives room for at least n characters
  // and a terminator; ReleaseBuffer(-1) takes the length up to the first NUL.
  wchar_t* GetBuffer();
  wchar_t* GetBuffer(int minLength);
  wchar_t* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // Loads a string resource through the module resource chain; false when
  // no module holds the id. Provided by the window system once it is linked.
  BOOL LoadString(UINT id);

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
  friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_str + (b ? b : L"")); }
  friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.m_str); }
  friend CString operator+(const CString& a, wchar_t b) { return CString(a.m_str + b); }
  friend CString operator+(wchar_t a, const CString& b) { return CString(a + b.m_str); }

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
  friend bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
  friend bool operator!=(const CString& a, const wchar_t* b) { return a.Compare(b) != 0; }
  friend bool operator!=(const wchar_t* a, const CString& b) { return b.Compare(a) != 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
  friend bool operator>(const CString& a, const CString& b) { return a.m_str > b.m_str; }
  friend bool operator<=(const CString& a, const CString& b) { return a.m_str <= b.m_str; }
  friend bool operator>=(const CString& a, const CString& b) { return a.m_str >= b.m_str; }

 private:
  std::wstring m_str;
};

typedef CString CStringW;

// Installed by the window system: looks a string id up along the module
// resource chain. Without one, CString::LoadString finds nothing.
KTN_CORE_API void KtnSetStringResourceLoader(std::function<bool(UINT, CString&)> loader);

// Hash for unordered containers keyed by text.
template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};

// The C library's wide helpers under the names the suite uses.
KTN_CORE_API int _wcsicmp(const wchar_t* a, const wchar_t* b);
KTN_CORE_API int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n);
KTN_CORE_API double _wtof(const wchar_t* text);
KTN_CORE_API int _wtoi(const wchar_t* text);
KTN_CORE_API long long _wtoi64(const wchar_t* text);
#define _tcslen wcslen
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tstof _wtof
#define _ttoi _wtoi
#define _tcstol wcstol
#define _tcstoul wcstoul
#define _tcstod wcstod
#define lstrlen wcslen
#define lstrcmpi _wcsicmp

// ASCII case folding used for every comparison "without regard to case".
KTN_CORE_API wchar_t KtnFoldUpper(wchar_t ch);
KTN_CORE_API wchar_t KtnFoldLower(wchar_t ch);

// Formats into a wide buffer with CString::Format's conventions; returns the
// number of characters written (without NUL) or -1 when it did not fit.
KTN_CORE_API int KtnFormatV(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
KTN_CORE_API int swprintf_s(wchar_t* buffer, size_t count, const wchar_t* format, ...);
KTN_CORE_API int _snwprintf_s(wchar_t* buffer, size_t count, size_t maxCount, const wchar_t* format, ...);
