/*
 * Implements a wide-character CString that keeps short text inside the object and longer text in a
 * reference-counted heap block, which copies share until one of them writes. Every change goes
 * through Prepare, which unshares or grows the block and returns a writable buffer; SetLength then
 * records the new length. Text that points into the string's own buffer is copied or moved before
 * Prepare can free it. Alongside are a printf-style formatter that maps wide format strings onto
 * snprintf in the C locale, ASCII-only case folding and comparison, number parsing, a per-thread
 * last-error value and a hook for loading string resources.
 */
#include <win/CodePage.h>
#include <win/LargePageArena.h>
#include <win/String.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <new>
#include <vector>

namespace {

// Each thread keeps its own error code, so SetLastError on one thread is never seen by
// GetLastError on another.
thread_local DWORD t_lastError = 0;

bool InSet(wchar_t ch, const wchar_t* set) {
  // A null set matches nothing, and the terminator ends the scan, so L'\0' is never in a set.
  if (!set) return false;
  for (; *set; ++set)
    if (*set == ch) return true;
  return false;
}

bool IsSpace(wchar_t ch) {
  // Only these six ASCII whitespace characters count, so the trims keep every other kind of space.
  return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}

// Runs snprintf in the C locale so numbers never take the process locale's
// decimal separator.
locale_t CLocale() {
  // Made once on first call and kept for the life of the process; initialization of the
  // function-local static is thread-safe.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

template <typename T>
void AppendNumber(std::wstring& out, const std::string& spec, T value) {
  // uselocale changes only the calling thread's locale, and the old one is put back before
  // returning.
  locale_t old = uselocale(CLocale());
  char small[128];
  int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  std::string text;
  // snprintf returns the length it needed, so a result of 128 or more means the small buffer was
  // cut, and a second pass is made with exactly n + 1 bytes. A negative n (an encoding error)
  // appends nothing.
  if (n >= static_cast<int>(sizeof small)) {
    std::vector<char> big(n + 1);
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    text.assign(big.data(), n);
  } else if (n > 0) {
    text.assign(small, n);
  }
  uselocale(old);
  // The number text is ASCII, so widening it byte by byte gives the same characters.
  out.append(text.begin(), text.end());
}

void AppendPadded(std::wstring& out, std::wstring_view text, bool left, int width, int precision) {
  // Precision cuts the text, and width pads it with spaces on the side away from the '-' flag. For
  // example, "abc" with width 5 gives "  abc", or "abc  " when left. The '0' flag is not applied
  // here.
  if (precision >= 0 && static_cast<size_t>(precision) < text.size()) text = text.substr(0, precision);
  int pad = width > static_cast<int>(text.size()) ? width - static_cast<int>(text.size()) : 0;
  if (!left) out.append(pad, L' ');
  out.append(text);
  if (left) out.append(pad, L' ');
}

// Parses each conversion itself and rebuilds it as a narrow spec with one fixed argument type
// (lld, ll plus u/o/x/X, double, void*) for AppendNumber to print; characters and strings are
// padded here instead. Example: "%-5hd" with 70000 gives flags "-" and width 5, h picks kShort,
// the int is cut to the short 4464, and snprintf sees "%-5lld". Works on a copy of args, so the
// caller's list is not advanced.
void FormatInto(std::wstring& out, const wchar_t* format, va_list args) {
  // A null format appends nothing.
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
    // "%%" gives one '%'.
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
    // A '*' width is read from the arguments; a negative one means left-justified with its
    // absolute value, as in printf.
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
        // A negative '*' precision stays below zero, so no precision goes into the spec and
        // AppendPadded cuts nothing.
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
    // Modifiers may repeat, and the last size modifier wins. 'l' and 'h' also mark %c and %s as
    // wide or narrow, 'w' only widens, and 'L' and 'q' are skipped.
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
    // A format that ends inside a conversion stops here, and nothing is written for that
    // conversion.
    if (!conv) break;
    ++p;
    switch (conv) {
      case L'd':
      case L'i': {
        long long v;
        // Each integer is fetched with the type its modifiers name and widened to long long, so a
        // single "lld" spec prints every size.
        if (size == kLongLong)
          v = va_arg(ap, long long);
        else if (size == kPtr)
          v = va_arg(ap, intptr_t);
        else
          v = va_arg(ap, int);
        // h and hh values arrive promoted to int, so they are cut back to their width after the
        // fetch.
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
        if (size == kLongLong)
          v = va_arg(ap, unsigned long long);
        else if (size == kPtr)
          v = va_arg(ap, uintptr_t);
        else
          v = va_arg(ap, unsigned int);
        if (size == kShort) v = static_cast<unsigned short>(v);
        if (size == kChar) v = static_cast<unsigned char>(v);
        // Example: "%08X" with 255 becomes "%08llX" and prints "000000FF".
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
        // float arguments arrive promoted to double, so one fetch serves every floating
        // conversion.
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
        // %C, and %c or %C with h, take a narrow char whose low byte becomes one wchar_t; l or w
        // keeps %C wide.
        bool asNarrow = (conv == L'C' && !wide) || narrow;
        wchar_t ch = asNarrow ? static_cast<wchar_t>(static_cast<unsigned char>(v)) : static_cast<wchar_t>(v);
        AppendPadded(out, std::wstring_view(&ch, 1), left, width, -1);
        break;
      }
      case L's':
      case L'S': {
        // Narrow text is decoded from UTF-8 first, so precision counts wide characters after
        // decoding. A null pointer prints "(null)".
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
        // An unknown conversion is copied through as '%' and its letter, and the flags, width and
        // modifiers before it are dropped.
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

// Only A-Z and a-z fold, 32 code points apart; any other character comes back unchanged.
wchar_t KtnFoldUpper(wchar_t ch) { return (ch >= L'a' && ch <= L'z') ? ch - 32 : ch; }
wchar_t KtnFoldLower(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') ? ch + 32 : ch; }

void CString::HeapText::Release() {
  // fetch_sub returns the count before this release, so a count of 1 means this was the last
  // holder. The kFromArena bit shares the word with the count and is masked off here; it sends the
  // block back to the arena it came from.
  const int before = refs.fetch_sub(1, std::memory_order_acq_rel);
  if ((before & kCountMask) != 1) return;
  if (before & kFromArena)
    CLargePageArena::Free(this);
  else
    ::operator delete(this);
}

namespace {

// Room for a text that grows to length characters out of alloc: half as much
// again, at least the length asked for.
int GrownRoom(int alloc, int length) {
  // Example: alloc 100 growing to 101 gives 150, and growing to 200 gives 200. From 2^29
  // characters on, growth is a fixed 2^20, which keeps the half-again step inside int.
  int grown = alloc < (1 << 29) ? alloc + alloc / 2 : alloc + (1 << 20);
  return grown > length ? grown : length;
}

}  // namespace

void CString::InitFrom(const wchar_t* text, int length) {
  // Starts from an empty inline state, which Prepare reads through m_nAlloc and IsInline.
  m_nLength = 0;
  m_nAlloc = kInlineChars;
  m_inline[0] = 0;
  if (length <= 0) return;
  wchar_t* out = Prepare(length, 0);
  std::wmemcpy(out, text, length);
  SetLength(length);
}

CString::CString(wchar_t ch, int repeat) {
  m_inline[0] = 0;
  if (repeat <= 0) return;
  wchar_t* out = Prepare(repeat, 0);
  std::wmemset(out, ch, repeat);
  SetLength(repeat);
}

CString::CString(const char* utf8) : CString(utf8 ? CodePage::FromUtf8(utf8) : std::wstring()) {}
CString::CString(const std::string& utf8) : CString(CodePage::FromUtf8(utf8)) {}

CString& CString::operator=(const CString& other) {
  if (this == &other) return *this;
  if (!other.IsInline()) {
    // The other block gains a reference before this string drops its own, so assigning between two
    // copies that already share one block never frees it in between.
    other.m_heap->AddRef();
    if (!IsInline()) m_heap->Release();
    m_heap = other.m_heap;
    m_nAlloc = other.m_nAlloc;
    m_nLength = other.m_nLength;
    return *this;
  }
  // Inline text is copied, and any heap buffer of this string's own can take it.
  SetString(other.m_inline, other.m_nLength);
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this == &other) return *this;
  if (!other.IsInline()) {
    if (!IsInline()) m_heap->Release();
    m_heap = other.m_heap;
    m_nAlloc = other.m_nAlloc;
    m_nLength = other.m_nLength;
    // The source becomes an empty inline string; the block's count is unchanged, since one holder
    // replaces another.
    other.m_nAlloc = kInlineChars;
    other.m_nLength = 0;
    other.m_inline[0] = 0;
    return *this;
  }
  // Short text is copied; a buffer of this string's own stays for reuse.
  SetString(other.m_inline, other.m_nLength);
  other.m_nLength = 0;
  other.m_inline[0] = 0;
  return *this;
}

wchar_t* CString::Prepare(int length, int keep) {
  // keep is clamped to the current text and to the new length, so at most min(m_nLength, length)
  // characters survive a reallocation.
  if (keep > m_nLength) keep = m_nLength;
  if (keep > length) keep = length;
  const bool shared = !IsInline() && m_heap->Sharers() > 1;
  // An unshared buffer with enough room is returned as is, without copying, and its text and
  // m_nLength stay as they were whatever keep says. Callers set the length afterwards with
  // SetLength.
  if (!shared && length <= m_nAlloc) return IsInline() ? m_inline : m_heap->Chars();
  const wchar_t* old = Chars();
  wchar_t* out;
  int room;
  if (length <= kInlineChars) {
    // Only a shared block gets here: its text comes back inside the object.
    HeapText* block = m_heap;
    // old points into the block, so the kept characters are copied out before the block is
    // released.
    std::wmemcpy(m_inline, old, keep);
    m_inline[keep] = 0;
    block->Release();
    m_nAlloc = kInlineChars;
    return m_inline;
  }
  // A text that grows gets room to grow further; one set anew, its length.
  if (keep == 0)
    room = length;
  else if (length > m_nAlloc)
    room = GrownRoom(m_nAlloc, length);
  else
    room = m_nAlloc;
  // One allocation holds the HeapText header followed by room characters and a terminator.
  auto* block =
      static_cast<HeapText*>(::operator new(sizeof(HeapText) + (static_cast<size_t>(room) + 1) * sizeof(wchar_t)));
  // The count starts at 1 for this string with no arena bit, so Release returns the block through
  // operator delete.
  new (&block->refs) std::atomic<int>(1);
  out = block->Chars();
  std::wmemcpy(out, old, keep);
  out[keep] = 0;
  // The old block is released only after its text was copied, since old may point into it.
  if (!IsInline()) m_heap->Release();
  m_heap = block;
  m_nAlloc = room;
  return out;
}

void CString::SetString(const wchar_t* text, int length) {
  // Null text, or a length of zero or less, leaves an empty string.
  if (!text || length <= 0) {
    Empty();
    return;
  }
  if (Holds(text)) {
    // A part of this string's own text: moved to the front when the buffer
    // is this string's alone, else taken through a copy.
    const int offset = static_cast<int>(text - Chars());
    // The length is clamped to what lies after the offset. Example: in a 10-character string, a
    // pointer at offset 7 with length 5 takes 3 characters.
    if (length > m_nLength - offset) length = m_nLength - offset;
    if (length <= 0) {
      Empty();
    } else if (IsOwn()) {
      wchar_t* out = IsInline() ? m_inline : m_heap->Chars();
      // wmemmove is used because source and destination overlap.
      std::wmemmove(out, out + offset, length);
      SetLength(length);
    } else {
      *this = CString(text, length);
    }
    return;
  }
  // keep is 0 because the whole text is overwritten, which also makes a new heap block exactly
  // length characters long.
  wchar_t* out = Prepare(length, 0);
  std::wmemcpy(out, text, length);
  SetLength(length);
}

void CString::SetString(const wchar_t* text, int length, CLargePageArena& arena) {
  // The arena serves only a new heap block of exactly length characters. Null text, text that fits
  // inline, a buffer of this string's own that is already large enough, and text inside this
  // string all take the ordinary path.
  if (!text || length <= kInlineChars || (IsOwn() && length <= m_nAlloc) || Holds(text)) {
    SetString(text, length);
    return;
  }
  auto* block =
      static_cast<HeapText*>(arena.Allocate(sizeof(HeapText) + (static_cast<size_t>(length) + 1) * sizeof(wchar_t)));
  // When the arena has no room, the ordinary heap is used instead.
  if (block == nullptr) {
    SetString(text, length);
    return;
  }
  // The kFromArena bit travels with the count, so the last Release hands the block back to
  // CLargePageArena.
  new (&block->refs) std::atomic<int>(1 | kFromArena);
  std::wmemcpy(block->Chars(), text, length);
  block->Chars()[length] = 0;
  if (!IsInline()) m_heap->Release();
  m_heap = block;
  m_nAlloc = length;
  m_nLength = length;
}

void CString::AppendChars(const wchar_t* text, int count) {
  if (count <= 0) return;
  if (Holds(text)) {
    // Prepare may reallocate and free the buffer that text points into, so the appended part is
    // copied out first.
    CString copy(text, count);
    AppendChars(copy.Chars(), count);
    return;
  }
  const int length = m_nLength + count;
  // The current text is kept and growth follows GrownRoom, so repeated appends reallocate only now
  // and then.
  wchar_t* out = Prepare(length, m_nLength);
  std::wmemcpy(out + m_nLength, text, count);
  SetLength(length);
}

CString CString::Concat(std::wstring_view a, std::wstring_view b) {
  CString result;
  const int length = static_cast<int>(a.size() + b.size());
  if (length == 0) return result;
  // The result gets exactly a.size() + b.size() characters; an empty result stays inline.
  wchar_t* out = result.Prepare(length, 0);
  std::wmemcpy(out, a.data(), a.size());
  std::wmemcpy(out + a.size(), b.data(), b.size());
  result.SetLength(length);
  return result;
}

void CString::Empty() {
  // A shared block is let go rather than written, which leaves the other copies their text; a
  // buffer of this string's own is kept with length 0 for reuse.
  if (!IsInline()) {
    if (m_heap->Sharers() > 1) {
      // Another copy keeps the text; this one starts over inside itself.
      m_heap->Release();
      m_nAlloc = kInlineChars;
      m_inline[0] = 0;
      m_nLength = 0;
      return;
    }
  }
  SetLength(0);
}

std::string CString::ToUtf8() const { return CodePage::ToUtf8(str()); }

wchar_t CString::GetAt(int index) const {
  ASSERT(index >= 0 && index < GetLength());
  // Where ASSERT does not stop the program, an out-of-range read returns 0.
  if (index < 0 || index >= GetLength()) return 0;
  return Chars()[index];
}

void CString::SetAt(int index, wchar_t ch) {
  ASSERT(index >= 0 && index < GetLength());
  // Prepare with the full length kept unshares a shared block before the write; an out-of-range
  // index changes nothing.
  if (index >= 0 && index < GetLength()) Prepare(m_nLength, m_nLength)[index] = ch;
}

int CString::Compare(const wchar_t* s) const {
  // A null argument compares as the empty string, and the result is reduced to -1, 0 or 1.
  int r = std::wcscmp(Chars(), s ? s : L"");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Case is folded for ASCII letters only, through _wcsicmp below.
int CString::CompareNoCase(const wchar_t* s) const { return _wcsicmp(Chars(), s ? s : L""); }

// Example: on "hello", Mid(2) is Mid(2, 3), which gives "llo"; a negative first counts as 0.
CString CString::Mid(int first) const { return Mid(first, GetLength() - (first < 0 ? 0 : first)); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  int len = GetLength();
  if (first > len) first = len;
  // Example: "hello".Mid(3, 10) clamps count to 2 and gives "lo".
  if (count > len - first) count = len - first;
  if (first == 0 && count == len) return *this;
  return CString(Chars() + first, count);
}

CString CString::Left(int count) const {
  if (count < 0) count = 0;
  return Mid(0, count);
}

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count > m_nLength) count = m_nLength;
  // Example: "hello".Right(3) is Mid(2, 3), which gives "llo"; a count beyond the length returns
  // the whole string.
  return Mid(m_nLength - count, count);
}

CString CString::SpanIncluding(const wchar_t* charSet) const {
  const wchar_t* text = Chars();
  int i = 0;
  while (i < m_nLength && InSet(text[i], charSet)) ++i;
  return Left(i);
}

int CString::Find(wchar_t ch, int start) const {
  if (start < 0) start = 0;
  // A start at or past the end finds nothing; a negative start counts as 0.
  if (start >= GetLength()) return -1;
  size_t pos = View().find(ch, start);
  return pos == std::wstring_view::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const wchar_t* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  // Unlike the character search, start may equal the length, where an empty sub still matches.
  if (start > GetLength()) return -1;
  size_t pos = View().find(sub, start);
  return pos == std::wstring_view::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const {
  size_t pos = View().rfind(ch);
  return pos == std::wstring_view::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const wchar_t* charSet) const {
  const wchar_t* text = Chars();
  for (int i = 0; i < m_nLength; ++i)
    if (InSet(text[i], charSet)) return i;
  return -1;
}

namespace {

// Puts every character through map; a text the map leaves as it is keeps its
// buffer, shared or not.
CString& MapEach(CString& s, wchar_t (*map)(wchar_t)) {
  // The first scan finds the first character that map changes, so a text map leaves alone is
  // neither written nor unshared.
  const wchar_t* text = s.GetString();
  const int length = s.GetLength();
  int i = 0;
  while (i < length && map(text[i]) == text[i]) ++i;
  if (i == length) return s;
  // Mapping resumes at i, since every earlier character maps to itself.
  wchar_t* out = s.GetBuffer();
  for (; i < length; ++i) out[i] = map(out[i]);
  s.ReleaseBuffer(length);
  return s;
}

}  // namespace

CString& CString::MakeUpper() { return MapEach(*this, KtnFoldUpper); }

CString& CString::MakeLower() { return MapEach(*this, KtnFoldLower); }

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
  // A string without oldCh is left untouched, shared or not; otherwise it is unshared, and each
  // match from the first one on is replaced and counted.
  const int first = Find(oldCh);
  if (first < 0) return 0;
  wchar_t* out = Prepare(m_nLength, m_nLength);
  int n = 0;
  for (int i = first; i < m_nLength; ++i)
    if (out[i] == oldCh) {
      out[i] = newCh;
      ++n;
    }
  return n;
}

int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
  if (!oldText || !*oldText) return 0;
  std::wstring_view text = View();
  // The arguments may point into this string: kept as copies.
  std::wstring from(oldText);
  std::wstring to(newText ? newText : L"");
  // The result is built apart from this string and set only if something matched.
  std::wstring out;
  int n = 0;
  size_t pos = 0;
  for (;;) {
    // Matches are found left to right and do not overlap: replacing "aa" with "b" in "aaa" gives
    // "ba" and returns 1.
    size_t hit = text.find(from, pos);
    if (hit == std::wstring_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
    ++n;
  }
  if (n) {
    out.append(text.substr(pos));
    SetString(out.data(), static_cast<int>(out.size()));
  }
  return n;
}

int CString::Remove(wchar_t ch) {
  const int first = Find(ch);
  if (first < 0) return 0;
  wchar_t* out = Prepare(m_nLength, m_nLength);
  int kept = first;
  for (int i = first; i < m_nLength; ++i)
    if (out[i] != ch) out[kept++] = out[i];
  const int removed = m_nLength - kept;
  SetLength(kept);
  return removed;
}

// Returns the new length, like the text overload.
int CString::Insert(int index, wchar_t ch) { return Insert(index, CString(ch, 1)); }

int CString::Insert(int index, const wchar_t* text) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  // The index is clamped into 0..length. Empty or null text changes nothing and returns the
  // current length.
  if (!text || !*text) return GetLength();
  // Text inside this string is copied first, since Prepare may free it.
  if (Holds(text)) return Insert(index, CString(text).GetString());
  const int count = static_cast<int>(std::wcslen(text));
  const int length = m_nLength + count;
  wchar_t* out = Prepare(length, m_nLength);
  // The tail first moves right by count, through wmemmove since the ranges overlap, and then the
  // new text fills the gap.
  std::wmemmove(out + index + count, out + index, m_nLength - index);
  std::wmemcpy(out + index, text, count);
  SetLength(length);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // A count of zero or less, or an index past the end, changes nothing; a count that reaches past
  // the end deletes to the end. Returns the new length.
  if (count > 0 && index < GetLength()) {
    if (count > m_nLength - index) count = m_nLength - index;
    wchar_t* out = Prepare(m_nLength, m_nLength);
    std::wmemmove(out + index, out + index + count, m_nLength - index - count);
    SetLength(m_nLength - count);
  }
  return GetLength();
}

CString& CString::TrimLeft() {
  const wchar_t* text = Chars();
  int i = 0;
  while (i < m_nLength && IsSpace(text[i])) ++i;
  // Delete with an i of 0 changes nothing, so a string with no leading whitespace keeps its
  // buffer.
  return Delete(0, i), *this;
}

CString& CString::TrimLeft(wchar_t target) {
  const wchar_t* text = Chars();
  int i = 0;
  while (i < m_nLength && text[i] == target) ++i;
  return Delete(0, i), *this;
}

CString& CString::TrimLeft(const wchar_t* targets) {
  const wchar_t* text = Chars();
  int i = 0;
  while (i < m_nLength && InSet(text[i], targets)) ++i;
  return Delete(0, i), *this;
}

CString& CString::TrimRight() {
  const wchar_t* text = Chars();
  int n = m_nLength;
  while (n > 0 && IsSpace(text[n - 1])) --n;
  // Truncate does nothing when n equals the length.
  Truncate(n);
  return *this;
}

CString& CString::TrimRight(wchar_t target) {
  const wchar_t* text = Chars();
  int n = m_nLength;
  while (n > 0 && text[n - 1] == target) --n;
  Truncate(n);
  return *this;
}

CString& CString::TrimRight(const wchar_t* targets) {
  const wchar_t* text = Chars();
  int n = m_nLength;
  while (n > 0 && InSet(text[n - 1], targets)) --n;
  Truncate(n);
  return *this;
}

// The right side is trimmed first, so the leftward move in Delete shifts only what remains.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const wchar_t* targets) { return TrimRight(targets).TrimLeft(targets); }

void CString::Truncate(int length) {
  if (length >= 0 && length < GetLength()) {
    // A shared block is copied with only its first length characters; an unshared one is simply
    // cut by SetLength.
    Prepare(m_nLength, length);
    SetLength(length);
  }
}

// start is a cursor the caller passes back on each call, and -1 marks the end. Example with ","
// over ",a,,b": start 0 gives "a" and start 3, then "b" and start 5, then an empty string and
// start -1.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
  if (start < 0) return CString();
  int len = GetLength();
  // Without delimiters, the rest of the string is one token.
  if (!delimiters || !*delimiters) {
    if (start < len) {
      CString all = Mid(start);
      start = len;
      return all;
    }
    start = -1;
    return CString();
  }
  const wchar_t* text = Chars();
  int i = start;
  while (i < len && InSet(text[i], delimiters)) ++i;
  if (i >= len) {
    start = -1;
    return CString();
  }
  int j = i;
  while (j < len && !InSet(text[j], delimiters)) ++j;
  // The cursor moves past the delimiter that ended the token, or stays at the end.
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
  // The whole text is formatted before SetString, so arguments that point into this string are
  // read before it changes.
  SetString(out.data(), static_cast<int>(out.size()));
}

void CString::AppendFormat(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void CString::AppendFormatV(const wchar_t* format, va_list args) {
  std::wstring out;
  FormatInto(out, format, args);
  // FormatInto's output is separate storage, so AppendChars takes no copy path.
  AppendChars(out.data(), static_cast<int>(out.size()));
}

// The length asked for is at least the current one, so a smaller minLength never cuts the text.
wchar_t* CString::GrowBuffer(int minLength) {
  // The text and its terminator stay; the caller may write up to the room.
  return Prepare(minLength > m_nLength ? minLength : m_nLength, m_nLength);
}

wchar_t* CString::GetBufferSetLength(int length) {
  if (length < 0) length = 0;
  wchar_t* out = Prepare(length, m_nLength);
  // Characters beyond the old text read as NUL.
  if (length > m_nLength) std::wmemset(out + m_nLength, 0, length - m_nLength);
  SetLength(length);
  return Writable();
}

// A negative length is measured up to the first NUL within the room. Example: "abc" written into a
// buffer with room 10, then ReleaseToNul(-1), sets length 3. A length beyond the room is clamped
// to it.
void CString::ReleaseToNul(int newLength) {
  const wchar_t* text = Chars();
  if (newLength < 0) {
    newLength = 0;
    while (newLength < m_nAlloc && text[newLength]) ++newLength;
  } else if (newLength > m_nAlloc) {
    newLength = m_nAlloc;
  }
  SetLength(newLength);
}

namespace {
// One loader serves the process; it is created empty on first use, and KtnSetStringResourceLoader
// replaces it.
std::function<bool(UINT, CString&)>& StringLoader() {
  static std::function<bool(UINT, CString&)> loader;
  return loader;
}
}  // namespace

void KtnSetStringResourceLoader(std::function<bool(UINT, CString&)> loader) { StringLoader() = std::move(loader); }

// Returns FALSE when there is no loader or the loader fails. The text is loaded into a temporary,
// so this string changes only on success.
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
  // Both characters are lowered before comparing, so order follows the lower-case codes: L'_'
  // sorts before L'A', whose lower form L'a' is greater. Returns -1, 0 or 1, and null counts as
  // empty.
  for (;; ++a, ++b) {
    wchar_t ca = KtnFoldLower(*a), cb = KtnFoldLower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n) {
  if (!a) a = L"";
  if (!b) b = L"";
  // At most n characters are compared. An n of 0 gives 0, and a terminator both strings reach
  // before n also gives 0.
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
  // Only the leading ASCII characters are copied, and the first one above 127 ends the text.
  // strtod stops at whatever it cannot parse and gives 0.0 when nothing parses.
  for (; *text; ++text) {
    if (*text > 127) break;
    narrow += static_cast<char>(*text);
  }
  // Parsing in the C locale keeps '.' as the decimal point whatever the process locale.
  locale_t old = uselocale(CLocale());
  double v = std::strtod(narrow.c_str(), nullptr);
  uselocale(old);
  return v;
}

long long _wtoi64(const wchar_t* text) { return text ? std::wcstoll(text, nullptr, 10) : 0; }

int _wtoi(const wchar_t* text) {
  long long v = _wtoi64(text);
  // Values outside the 32-bit range saturate: "3000000000" gives INT32_MAX.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

int KtnFormatV(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
  // Returns -1 for a null or zero-sized buffer. It also returns -1 for output that does not fit
  // with its terminator, and then leaves the buffer empty. Example: count 5 and output "hello" (5
  // characters) gives -1.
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
  // Formatting runs before the buffer check, so the argument list is walked either way.
  if (!buffer || count == 0) return -1;
  // Output is cut to fit both the buffer with its terminator and maxCount, and -1 signals the cut.
  // Example: count 4, maxCount 10 and "hello" store "hel" and return -1.
  size_t limit = std::min(count - 1, maxCount);
  bool cut = out.size() > limit;
  out.resize(std::min(out.size(), limit));
  std::wmemcpy(buffer, out.c_str(), out.size() + 1);
  return cut ? -1 : static_cast<int>(out.size());
}
