#include <win/CodePage.h>
#include <win/String.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <vector>

namespace {

thread_local DWORD t_lastError = 0;

bool InSet(wchar_t ch, const wchar_t* set) {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == ch) return true;
  return false;
}

bool IsSpace(wchar_t ch) {
  return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}

// Runs snprintf in the C locale so numbers never take the process locale's
// decimal separator.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

template <typename T>
void AppendNumber(std::wstring& out, const std::string& spec, T value) {
  locale_t old = uselocale(CLocale());
  char small[128];
  int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  std::string text;
  if (n >= static_cast<int>(sizeof small)) {
    std::vector<char> big(n + 1);
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    text.assign(big.data(), n);
  } else if (n > 0) {
    text.assign(small, n);
  }
  uselocale(old);
  out.append(text.begin(), text.end());
}

void AppendPadded(std::wstring& out, std::wstring_view text, bool left, int width, int precision) {
  if (precision >= 0 && static_cast<size_t>(precision) < text.size()) text = text.substr(0, precision);
  int pad = width > static_cast<int>(text.size()) ? width - static_cast<int>(text.size()) : 0;
  if (!left) out.append(pad, L' ');
  out.append(text);
  if (left) out.append(pad, L' ');
}

void FormatInto(std::wstring& out, const wchar_t* format, va_list args) {
  if (!format) return;
  va_list ap;
  va_copy(ap, args);
  const wchar_t* p = format;
  while (*p) {
    if (*p != L'%') {
      const wchar_t* q = p;
      while (*q && *q != L'%') ++q;
      out.append(p, q - p);
      p = q;
      continue;
    }
    ++p;
    if (*p == L'%') {
      out += L'%';
      ++p;
      continue;
    }
    // flags
    std::string spec = "%";
    bool left = false;
    while (*p && std::wcschr(L"-+ #0", *p)) {
      if (*p == L'-') left = true;
      spec += static_cast<char>(*p);
      ++p;
    }
    int width = -1;
    if (*p == L'*') {
      width = va_arg(ap, int);
      if (width < 0) {
        left = true;
        width = -width;
        spec += '-';
      }
      spec += std::to_string(width);
      ++p;
    } else if (std::iswdigit(*p)) {
      width = 0;
      while (std::iswdigit(*p)) {
        width = width * 10 + (*p - L'0');
        spec += static_cast<char>(*p);
        ++p;
      }
    }
    int precision = -1;
    if (*p == L'.') {
      ++p;
      precision = 0;
      if (*p == L'*') {
        precision = va_arg(ap, int);
        ++p;
      } else {
        while (std::iswdigit(*p)) {
          precision = precision * 10 + (*p - L'0');
          ++p;
        }
      }
      if (precision >= 0) spec += "." + std::to_string(precision);
    }
    // length modifiers: 0 int, 1 long (32-bit), 2 64-bit, 3 pointer-sized, 4 short, 5 char
    enum { kInt, kLong, kLongLong, kPtr, kShort, kChar } size = kInt;
    bool narrow = false, wide = false;
    for (;;) {
      if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4') {
        size = kLongLong;
        p += 3;
      } else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2') {
        size = kInt;
        p += 3;
      } else if (*p == L'I' || *p == L'z' || *p == L't' || *p == L'j') {
        size = kPtr;
        ++p;
      } else if (*p == L'l') {
        if (p[1] == L'l') {
          size = kLongLong;
          p += 2;
        } else {
          size = kLong;
          wide = true;
          ++p;
        }
      } else if (*p == L'h') {
        if (p[1] == L'h') {
          size = kChar;
          p += 2;
        } else {
          size = kShort;
          narrow = true;
          ++p;
        }
      } else if (*p == L'w') {
        wide = true;
        ++p;
      } else if (*p == L'L' || *p == L'q') {
        ++p;
      } else {
        break;
      }
    }
    wchar_t conv = *p;
    if (!conv) break;
    ++p;
    switch (conv) {
      case L'd':
      case L'i': {
        long long v;
        if (size == kLongLong) v = va_arg(ap, long long);
        else if (size == kPtr) v = va_arg(ap, intptr_t);
        else v = va_arg(ap, int);
        if (size == kShort) v = static_cast<short>(v);
        if (size == kChar) v = static_cast<signed char>(v);
        AppendNumber(out, spec + "lld", v);
        break;
      }
      case L'u':
      case L'o':
      case L'x':
      case L'X': {
        unsigned long long v;
        if (size == kLongLong) v = va_arg(ap, unsigned long long);
        else if (size == kPtr) v = va_arg(ap, uintptr_t);
        else v = va_arg(ap, unsigned int);
        if (size == kShort) v = static_cast<unsigned short>(v);
        if (size == kChar) v = static_cast<unsigned char>(v);
        AppendNumber(out, spec + "ll" + static_cast<char>(conv), v);
        break;
      }
      case L'f':
      case L'F':
      case L'e':
      case L'E':
      case L'g':
      case L'G':
      case L'a':
      case L'A': {
        double v = va_arg(ap, double);
        AppendNumber(out, spec + static_cast<char>(conv), v);
        break;
      }
      case L'p': {
        void* v = va_arg(ap, void*);
        AppendNumber(out, spec + "p", v);
        break;
      }
      case L'c':
      case L'C': {
        int v = va_arg(ap, int);
        bool asNarrow = (conv == L'C' && !wide) || narrow;
        wchar_t ch = asNarrow ? static_cast<wchar_t>(static_cast<unsigned char>(v)) : static_cast<wchar_t>(v);
        AppendPadded(out, std::wstring_view(&ch, 1), left, width, -1);
        break;
      }
      case L's':
      case L'S': {
        bool asNarrow = (conv == L'S' && !wide) || narrow;
        if (asNarrow) {
          const char* s = va_arg(ap, const char*);
          std::wstring w = s ? CodePage::FromUtf8(s) : std::wstring(L"(null)");
          AppendPadded(out, w, left, width, precision);
        } else {
          const wchar_t* s = va_arg(ap, const wchar_t*);
          AppendPadded(out, s ? std::wstring_view(s) : std::wstring_view(L"(null)"), left, width, precision);
        }
        break;
      }
      case L'n':
        (void)va_arg(ap, void*);  // never written through
        break;
      default:
        out += L'%';
        out += conv;
        break;
    }
  }
  va_end(ap);
}

}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

wchar_t KtnFoldUpper(wchar_t ch) { return (ch >= L'a' && ch <= L'z') ? ch - 32 : ch; }
wchar_t KtnFoldLower(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') ? ch + 32 : ch; }

CString::CString(const char* utf8) : m_str(utf8 ? CodePage::FromUtf8(utf8) : std::wstring()) {}
CString::CString(const std::string& utf8) : m_str(CodePage::FromUtf8(utf8)) {}

std::string CString::ToUtf8() const { return CodePage::ToUtf8(m_str); }

wchar_t CString::GetAt(int index) const {
  ASSERT(index >= 0 && index < GetLength());
  if (index < 0 || index >= GetLength()) return 0;
  return m_str[index];
}

void CString::SetAt(int index, wchar_t ch) {
  ASSERT(index >= 0 && index < GetLength());
  if (index >= 0 && index < GetLength()) m_str[index] = ch;
}

int CString::Compare(const wchar_t* s) const {
  int r = std::wcscmp(m_str.c_str(), s ? s : L"");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const wchar_t* s) const { return _wcsicmp(m_str.c_str(), s ? s : L""); }

CString CString::Mid(int first) const { return Mid(first, GetLength() - (first < 0 ? 0 : first)); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  int len = GetLength();
  if (first > len) first = len;
  if (count > len - first) count = len - first;
  return CString(m_str.substr(first, count));
}

CString CString::Left(int count) const {
  if (count < 0) count = 0;
  return CString(m_str.substr(0, std::min<size_t>(count, m_str.size())));
}

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  size_t n = std::min<size_t>(count, m_str.size());
  return CString(m_str.substr(m_str.size() - n));
}

CString CString::SpanIncluding(const wchar_t* charSet) const {
  size_t i = 0;
  while (i < m_str.size() && InSet(m_str[i], charSet)) ++i;
  return Left(static_cast<int>(i));
}

int CString::Find(wchar_t ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  size_t pos = m_str.find(ch, start);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const wchar_t* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  if (start > GetLength()) return -1;
  size_t pos = m_str.find(sub, start);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const {
  size_t pos = m_str.rfind(ch);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const wchar_t* charSet) const {
  for (size_t i = 0; i < m_str.size(); ++i)
    if (InSet(m_str[i], charSet)) return static_cast<int>(i);
  return -1;
}

CString& CString::MakeUpper() {
  for (auto& c : m_str) c = KtnFoldUpper(c);
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : m_str) c = KtnFoldLower(c);
  return *this;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
  int n = 0;
  for (auto& c : m_str)
    if (c == oldCh) {
      c = newCh;
      ++n;
    }
  return n;
}

int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
  if (!oldText || !*oldText) return 0;
  std::wstring_view from(oldText);
  std::wstring_view to(newText ? newText : L"");
  std::wstring out;
  int n = 0;
  size_t pos = 0;
  for (;;) {
    size_t hit = m_str.find(from, pos);
    if (hit == std::wstring::npos) break;
    out.append(m_str, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
    ++n;
  }
  if (n) {
    out.append(m_str, pos, std::wstring::npos);
    m_str.swap(out);
  }
  return n;
}

int CString::Remove(wchar_t ch) {
  size_t before = m_str.size();
  m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, wchar_t ch) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  m_str.insert(m_str.begin() + index, ch);
  return GetLength();
}

int CString::Insert(int index, const wchar_t* text) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  if (text) m_str.insert(index, text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) m_str.erase(index, std::min<size_t>(count, m_str.size() - index));
  return GetLength();
}

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && IsSpace(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(wchar_t target) {
  size_t i = 0;
  while (i < m_str.size() && m_str[i] == target) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const wchar_t* targets) {
  size_t i = 0;
  while (i < m_str.size() && InSet(m_str[i], targets)) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && IsSpace(m_str[n - 1])) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::TrimRight(wchar_t target) {
  size_t n = m_str.size();
  while (n > 0 && m_str[n - 1] == target) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::TrimRight(const wchar_t* targets) {
  size_t n = m_str.size();
  while (n > 0 && InSet(m_str[n - 1], targets)) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const wchar_t* targets) { return TrimRight(targets).TrimLeft(targets); }

void CString::Truncate(int length) {
  if (length >= 0 && length < GetLength()) m_str.resize(length);
}

CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
  if (start < 0) return CString();
  int len = GetLength();
  if (!delimiters || !*delimiters) {
    if (start < len) {
      CString all = Mid(start);
      start = len;
      return all;
    }
    start = -1;
    return CString();
  }
  int i = start;
  while (i < len && InSet(m_str[i], delimiters)) ++i;
  if (i >= len) {
    start = -1;
    return CString();
  }
  int j = i;
  while (j < len && !InSet(m_str[j], delimiters)) ++j;
  start = j < len ? j + 1 : j;
  return Mid(i, j - i);
}

void CString::Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const wchar_t* format, va_list args) {
  std::wstring out;
  FormatInto(out, format, args);
  m_str.swap(out);
}

void CString::AppendFormat(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void CString::AppendFormatV(const wchar_t* format, va_list args) { FormatInto(m_str, format, args); }

wchar_t* CString::GetBuffer() { return m_str.data(); }

wchar_t* CString::GetBuffer(int minLength) {
  // Room for minLength characters; the terminator std::wstring keeps behind
  // them may be overwritten by the caller and is restored by ReleaseBuffer.
  if (minLength > GetLength()) m_str.resize(minLength, L'\0');
  return m_str.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
  m_str.resize(length > 0 ? length : 0, L'\0');
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    size_t n = std::wcslen(m_str.c_str());
    m_str.resize(n);
  } else {
    m_str.resize(std::min<size_t>(newLength, m_str.size()));
  }
}

namespace {
std::function<bool(UINT, CString&)>& StringLoader() {
  static std::function<bool(UINT, CString&)> loader;
  return loader;
}
}  // namespace

KTN_API void KtnSetStringResourceLoader(std::function<bool(UINT, CString&)> loader) {
  StringLoader() = std::move(loader);
}

BOOL CString::LoadString(UINT id) {
  auto& loader = StringLoader();
  if (!loader) return FALSE;
  CString text;
  if (!loader(id, text)) return FALSE;
  *this = text;
  return TRUE;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) {
  if (!a) a = L"";
  if (!b) b = L"";
  for (;; ++a, ++b) {
    wchar_t ca = KtnFoldLower(*a), cb = KtnFoldLower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n) {
  if (!a) a = L"";
  if (!b) b = L"";
  for (size_t i = 0; i < n; ++i, ++a, ++b) {
    wchar_t ca = KtnFoldLower(*a), cb = KtnFoldLower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
  return 0;
}

double _wtof(const wchar_t* text) {
  if (!text) return 0.0;
  std::string narrow;
  for (; *text; ++text) {
    if (*text > 127) break;
    narrow += static_cast<char>(*text);
  }
  locale_t old = uselocale(CLocale());
  double v = std::strtod(narrow.c_str(), nullptr);
  uselocale(old);
  return v;
}

long long _wtoi64(const wchar_t* text) { return text ? std::wcstoll(text, nullptr, 10) : 0; }

int _wtoi(const wchar_t* text) {
  long long v = _wtoi64(text);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

int KtnFormatV(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
  if (!buffer || count == 0) return -1;
  std::wstring out;
  FormatInto(out, format, args);
  if (out.size() >= count) {
    buffer[0] = 0;
    return -1;
  }
  std::wmemcpy(buffer, out.c_str(), out.size() + 1);
  return static_cast<int>(out.size());
}

int swprintf_s(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  int n = KtnFormatV(buffer, count, format, args);
  va_end(args);
  return n;
}

int _snwprintf_s(wchar_t* buffer, size_t count, size_t maxCount, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring out;
  FormatInto(out, format, args);
  va_end(args);
  if (!buffer || count == 0) return -1;
  size_t limit = std::min(count - 1, maxCount);
  bool cut = out.size() > limit;
  out.resize(std::min(out.size(), limit));
  std::wmemcpy(buffer, out.c_str(), out.size() + 1);
  return cut ? -1 : static_cast<int>(out.size());
}
