// CString: the wide text class of the suite, with the semantics of the MFC
// string the suite was written against (indexes, searches, Format with %s for
// wide text, Tokenize, GetBuffer/ReleaseBuffer, copies sharing one buffer
// until one of them changes). Text is held as wchar_t; short texts inside the
// object, without a heap allocation.
#pragma once
#include "CoreApi.h"

#include <win/Types.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <string_view>

class CLargePageArena;

class KTN_CORE_API CString {
 public:
  // Texts of up to this many characters are held inside the object; longer
  // ones in a heap block that copies share until one of them changes.
  static constexpr int kInlineChars = 9;

  CString() noexcept { m_inline[0] = 0; }
  CString(const CString& other) noexcept : m_nLength(other.m_nLength), m_nAlloc(other.m_nAlloc) {
    if (other.IsInline())
      CopyInline(other);
    else
      (m_heap = other.m_heap)->AddRef();
  }
  CString(CString&& other) noexcept : m_nLength(other.m_nLength), m_nAlloc(other.m_nAlloc) {
    if (other.IsInline()) {
      CopyInline(other);
    } else {
      m_heap = other.m_heap;
      other.m_nAlloc = kInlineChars;
    }
    other.m_nLength = 0;
    other.m_inline[0] = 0;
  }
  CString(const wchar_t* text) { InitFrom(text, text ? static_cast<int>(std::wcslen(text)) : 0); }
  CString(const wchar_t* text, int length) { InitFrom(text, text && length > 0 ? length : 0); }
  CString(wchar_t ch, int repeat = 1);
  CString(const std::wstring& text) { InitFrom(text.data(), static_cast<int>(text.size())); }
  CString(std::wstring_view text) { InitFrom(text.data(), static_cast<int>(text.size())); }
  // Narrow text is taken as UTF-8 (the encoding of the file system and of
  // processes); text in the ANSI code page goes through CodePage explicitly.
  CString(const char* utf8);
  CString(const std::string& utf8);
  ~CString() {
    if (!IsInline()) m_heap->Release();
  }

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const wchar_t* text) {
    SetString(text, text ? static_cast<int>(std::wcslen(text)) : 0);
    return *this;
  }
  CString& operator=(wchar_t ch) {
    SetString(&ch, 1);
    return *this;
  }
  CString& operator=(const std::wstring& text) {
    SetString(text.data(), static_cast<int>(text.size()));
    return *this;
  }
  CString& operator=(const char* utf8) { return *this = CString(utf8); }
  // Takes length characters of text (which may lie in this string's own
  // buffer), reusing the buffer when it is this string's alone and large
  // enough.
  void SetString(const wchar_t* text, int length);
  // The same, a text longer than fits inside the string taking a new buffer cut from `arena`
  // (where it serves) unless the string's own buffer has room: for the many texts read from a
  // large document and kept together.
  void SetString(const wchar_t* text, int length, CLargePageArena& arena);

  // Length and access.
  int GetLength() const { return m_nLength; }
  // Characters the buffer has room for, without the terminator.
  int GetAllocLength() const { return m_nAlloc; }
  bool IsEmpty() const { return m_nLength == 0; }
  void Empty();
  wchar_t GetAt(int index) const;
  void SetAt(int index, wchar_t ch);
  wchar_t operator[](int index) const { return GetAt(index); }
  operator const wchar_t*() const { return Chars(); }
  const wchar_t* GetString() const { return Chars(); }
  std::wstring_view View() const { return std::wstring_view(Chars(), static_cast<size_t>(m_nLength)); }
  // A copy of the text as a standard string.
  std::wstring str() const { return std::wstring(Chars(), static_cast<size_t>(m_nLength)); }
  // The text as UTF-8, for the file system and processes.
  std::string ToUtf8() const;

  // Concatenation.
  CString& operator+=(const CString& s) {
    AppendChars(s.Chars(), s.m_nLength);
    return *this;
  }
  CString& operator+=(const wchar_t* s) {
    if (s) AppendChars(s, static_cast<int>(std::wcslen(s)));
    return *this;
  }
  CString& operator+=(wchar_t ch) {
    AppendChars(&ch, 1);
    return *this;
  }
  void Append(const wchar_t* s) { *this += s; }
  void Append(const wchar_t* s, int n) {
    if (s && n > 0) AppendChars(s, n);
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

  // Direct buffer access. GetBuffer(n) gives this string's own buffer with
  // room for at least n characters and a terminator, its text and length
  // unchanged; ReleaseBuffer(-1) then takes the length up to the first NUL
  // (at most the room), ReleaseBuffer(n) takes n characters.
  // GetBufferSetLength(n) gives the room and sets the length at once.
  wchar_t* GetBuffer() { return GetBuffer(0); }
  wchar_t* GetBuffer(int minLength) {
    if (minLength <= m_nAlloc && IsOwn()) return Writable();
    return GrowBuffer(minLength);
  }
  wchar_t* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1) {
    if (newLength >= 0 && newLength <= m_nAlloc)
      SetLength(newLength);
    else
      ReleaseToNul(newLength);
  }

  // Loads a string resource through the module resource chain; false when
  // no module holds the id. Provided by the window system once it is linked.
  BOOL LoadString(UINT id);

  friend CString operator+(const CString& a, const CString& b) { return Concat(a.View(), b.View()); }
  friend CString operator+(const CString& a, const wchar_t* b) {
    return Concat(a.View(), b ? std::wstring_view(b) : std::wstring_view());
  }
  friend CString operator+(const wchar_t* a, const CString& b) {
    return Concat(a ? std::wstring_view(a) : std::wstring_view(), b.View());
  }
  friend CString operator+(const CString& a, wchar_t b) { return Concat(a.View(), std::wstring_view(&b, 1)); }
  friend CString operator+(wchar_t a, const CString& b) { return Concat(std::wstring_view(&a, 1), b.View()); }

  friend bool operator==(const CString& a, const CString& b) { return a.View() == b.View(); }
  friend bool operator==(const CString& a, const wchar_t* b) { return a.Compare(b) == 0; }
  friend bool operator==(const wchar_t* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.View() != b.View(); }
  friend bool operator!=(const CString& a, const wchar_t* b) { return a.Compare(b) != 0; }
  friend bool operator!=(const wchar_t* a, const CString& b) { return b.Compare(a) != 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.View() < b.View(); }
  friend bool operator>(const CString& a, const CString& b) { return a.View() > b.View(); }
  friend bool operator<=(const CString& a, const CString& b) { return a.View() <= b.View(); }
  friend bool operator>=(const CString& a, const CString& b) { return a.View() >= b.View(); }

 private:
  // A heap buffer: a count of the strings sharing it, then the characters
  // (as many as the sharing strings' m_nAlloc) and their terminator. A
  // buffer cut from an arena carries kFromArena beside its count.
  static constexpr int kFromArena = 1 << 30;
  static constexpr int kCountMask = kFromArena - 1;
  struct HeapText {
    std::atomic<int> refs;
    int Sharers() const { return refs.load(std::memory_order_acquire) & kCountMask; }
    wchar_t* Chars() { return reinterpret_cast<wchar_t*>(this + 1); }
    void AddRef() { refs.fetch_add(1, std::memory_order_relaxed); }
    KTN_CORE_API void Release();
  };
  static_assert(sizeof(HeapText) % alignof(wchar_t) == 0);

  bool IsInline() const { return m_nAlloc <= kInlineChars; }
  // Whether the buffer is this string's alone, free to be written.
  bool IsOwn() const { return IsInline() || m_heap->Sharers() == 1; }
  const wchar_t* Chars() const { return IsInline() ? m_inline : m_heap->Chars(); }
  wchar_t* Writable() { return IsInline() ? m_inline : m_heap->Chars(); }
  void CopyInline(const CString& other) {
    std::memcpy(m_inline, other.m_inline, (other.m_nLength + 1) * sizeof(wchar_t));
  }
  void InitFrom(const wchar_t* text, int length);
  // This string's own writable buffer with room for at least length
  // characters; the first keep characters of the text stay.
  wchar_t* Prepare(int length, int keep);
  wchar_t* GrowBuffer(int minLength);
  void ReleaseToNul(int newLength);
  void SetLength(int length) {
    m_nLength = length;
    Writable()[length] = 0;
  }
  void AppendChars(const wchar_t* text, int count);
  // Whether text points into this string's buffer.
  bool Holds(const wchar_t* text) const {
    const wchar_t* own = Chars();
    return text >= own && text <= own + m_nAlloc;
  }
  static CString Concat(std::wstring_view a, std::wstring_view b);

  int m_nLength = 0;
  int m_nAlloc = kInlineChars;  // room without the terminator; more than kInlineChars: on the heap
  union {
    wchar_t m_inline[kInlineChars + 1];
    HeapText* m_heap;
  };
};

typedef CString CStringW;

// Installed by the window system: looks a string id up along the module
// resource chain. Without one, CString::LoadString finds nothing.
KTN_CORE_API void KtnSetStringResourceLoader(std::function<bool(UINT, CString&)> loader);

// Hash for unordered containers keyed by text.
template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring_view>()(s.View()); }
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
