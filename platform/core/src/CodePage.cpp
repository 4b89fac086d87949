/*
 * Converts text between wide strings and byte encodings. UTF-8 and UTF-16 of either byte order are
 * handled by hand, GBK goes through per-thread iconv descriptors, and three single-byte pages
 * widen each byte. The ANSI page that CP_ACP and its aliases stand for is read once from
 * KTN_ANSI_CODEPAGE (UTF-8 or GBK, GBK otherwise) and can be replaced with SetAnsiCodePage. Decode
 * and Encode pick the converter by page; FromAnsi, ToAnsi, DecodeText, EncodeText,
 * MultiByteToWideChar, WideCharToMultiByte, CW2A and CA2W all go through them. Lenient paths put a
 * replacement character in place of bad input, and strict ones fail.
 */
#include <win/CodePage.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <type_traits>

namespace {

// 0 means not yet resolved; AnsiCodePage fills it on first use.
std::atomic<UINT> g_ansiCodePage{0};

UINT InitialAnsiCodePage() {
  const char* env = std::getenv("KTN_ANSI_CODEPAGE");
  if (env && *env) {
    // A value that is not a number parses as 0, which neither page matches, so it falls to GBK
    // like an unset variable.
    UINT cp = static_cast<UINT>(std::strtoul(env, nullptr, 10));
    if (cp == CP_UTF8 || cp == CP_GBK) return cp;
  }
  return CP_GBK;
}

// One conversion descriptor per thread and direction; iconv_open is costly.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  // iconv_open gives (iconv_t)-1 when the conversion is not available, and Convert then fails at
  // once.
  bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return m_cd; }

 private:
  iconv_t m_cd;
};

Iconv& GbkToWide() {
  // thread_local because a descriptor carries conversion state and must not be used by two threads
  // at once; "WCHAR_T" is iconv's name for the platform's wchar_t encoding.
  thread_local Iconv cd("WCHAR_T", "GBK");
  return cd;
}

Iconv& WideToGbk() {
  thread_local Iconv cd("GBK", "WCHAR_T");
  return cd;
}

// Runs a whole text through a converter into out. An input unit (unitBytes
// long) that does not convert becomes the replacement, unless strict, when
// the conversion fails.
template <class Out>
bool Convert(Iconv& cd, const char* data, size_t bytes, size_t unitBytes, typename Out::value_type replacement,
             Out& out, bool strict) {
  if (!cd.ok()) return false;
  // Resets the shift state so a previous text, or a failed run, does not affect this one.
  iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(data);
  size_t inLeft = bytes;
  typename Out::value_type buf[1024];
  while (inLeft > 0) {
    char* o = reinterpret_cast<char*>(buf);
    size_t oLeft = sizeof buf;
    size_t r = iconv(cd.get(), &in, &inLeft, &o, &oLeft);
    // Output made before an error is kept; E2BIG only means buf filled, so the loop empties it and
    // carries on.
    out.append(buf, (sizeof buf - oLeft) / sizeof buf[0]);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      if (strict) return false;
      // EILSEQ or EINVAL (cut-off sequence): skip one unit.
      out += replacement;
      in += unitBytes;
      inLeft -= unitBytes;
      // After skipping the unit, the state is reset again so the next unit starts clean.
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return true;
}

// GBK holds ASCII as it is, a byte each: the ASCII a text starts with (the whole of most texts a
// drawing holds: handles, layer names, numbers) is copied without the converter, which is loaded
// only for the first text that needs it.
template <class Char>
size_t AsciiRun(const Char* text, size_t n) {
  size_t i = 0;
  while (i < n && static_cast<std::make_unsigned_t<Char>>(text[i]) < 0x80) ++i;
  return i;
}

// Decodes GBK; an invalid byte becomes '?' unless strict, when it fails.
bool DecodeGbk(std::string_view bytes, std::wstring& out, bool strict) {
  // For the bytes 'L', '1', 0xC4, 0xE3 the run is 2: "L1" is widened directly and only the last
  // two bytes go to iconv.
  const size_t ascii = AsciiRun(bytes.data(), bytes.size());
  out.assign(bytes.begin(), bytes.begin() + ascii);
  if (ascii == bytes.size()) return true;
  // GBK never yields more wide characters than it has bytes.
  out.reserve(bytes.size());
  return Convert(GbkToWide(), bytes.data() + ascii, bytes.size() - ascii, 1, L'?', out, strict);
}

bool EncodeGbk(std::wstring_view text, std::string& out, bool strict) {
  const size_t ascii = AsciiRun(text.data(), text.size());
  out.assign(text.begin(), text.begin() + ascii);
  if (ascii == text.size()) return true;
  out.reserve(text.size() * 2);
  // The wide characters go to iconv as raw bytes, so the unit skipped on a bad character is one
  // whole wchar_t.
  return Convert(WideToGbk(), reinterpret_cast<const char*>(text.data() + ascii),
                 (text.size() - ascii) * sizeof(wchar_t), sizeof(wchar_t), '?', out, strict);
}

// UTF-8 decoding; returns false on the first malformed sequence when strict,
// else puts U+FFFD in its place.
bool DecodeUtf8(std::string_view s, std::wstring& out, bool strict) {
  out.clear();
  out.reserve(s.size());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* end = p + s.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      out += static_cast<wchar_t>(c);
      ++p;
      continue;
    }
    int n = 0;
    uint32_t cp = 0;
    // The lead byte gives the number of continuation bytes and its own payload bits; a stray
    // continuation byte, or a byte from 0xF8 up, falls to the else branch.
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      if (strict) return false;
      out += L'\xFFFD';
      ++p;
      continue;
    }
    // The n continuation bytes must all lie before end, so end - p has to exceed n.
    if (end - p <= n) {
      if (strict) return false;
      out += L'\xFFFD';
      ++p;
      continue;
    }
    bool bad = false;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past U+10FFFF: C0 80 gives 0, below 0x80,
    // while E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC and is accepted.
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!bad && (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) bad = true;
    if (bad) {
      if (strict) return false;
      out += L'\xFFFD';
      // Only the lead byte is skipped: E2 82 41 gives U+FFFD for E2, another for the stray 82,
      // then 'A'.
      ++p;
      continue;
    }
    // wchar_t is 32 bits on Linux, so the code point is stored whole, with no surrogate pair.
    out += static_cast<wchar_t>(cp);
    p += n + 1;
  }
  return true;
}

// Expects a valid code point; ToUtf8 replaces surrogates and out-of-range values before calling
// it.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::wstring FromUtf16Bytes(std::string_view bytes, bool bigEndian) {
  std::u16string u;
  u.reserve(bytes.size() / 2);
  // An odd last byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned char a = bytes[i], b = bytes[i + 1];
    u += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  // Goes through FromUtf16 so surrogate pairs become single characters.
  return CodePage::FromUtf16(u);
}

// Appends text as UTF-16 bytes in the byte order asked for (the reverse of
// FromUtf16Bytes).
void AppendUtf16Bytes(std::string& out, std::wstring_view text, bool bigEndian) {
  for (char16_t c : CodePage::ToUtf16(text)) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>(c >> 8);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
}

// The three aliases all mean the process ANSI page; any other page passes through unchanged.
UINT Resolve(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_OEMCP) return CodePage::AnsiCodePage();
  return codePage;
}

}  // namespace

namespace CodePage {

UINT AnsiCodePage() {
  UINT cp = g_ansiCodePage.load();
  if (cp == 0) {
    cp = InitialAnsiCodePage();
    g_ansiCodePage.store(cp);
  }
  return cp;
}

// Unlike the environment variable, the value is not checked; storing 0 makes the next AnsiCodePage
// read the variable again.
void SetAnsiCodePage(UINT codePage) { g_ansiCodePage.store(codePage); }

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  DecodeUtf8(text, out, false);
  return out;
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t ch : text) {
    uint32_t cp = static_cast<uint32_t>(ch);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

std::wstring FromUtf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    out += static_cast<wchar_t>(c);
  }
  return out;
}

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t ch : text) {
    uint32_t c = static_cast<uint32_t>(ch);
    // The reverse split: 0x1F600 - 0x10000 = 0xF600, whose top ten bits 0x3D and low ten bits
    // 0x200 give D83D DE00.
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      // BMP values pass through as they are; anything past U+10FFFF becomes U+FFFD.
      out += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
  }
  return out;
}

std::wstring FromAnsi(std::string_view text) {
  std::wstring out;
  Decode(CP_ACP, text, out);
  return out;
}

std::string ToAnsi(std::wstring_view text) {
  std::string out;
  Encode(CP_ACP, text, out);
  return out;
}

bool Decode(UINT codePage, std::string_view bytes, std::wstring& out) {
  switch (Resolve(codePage)) {
    case CP_UTF8:
      return DecodeUtf8(bytes, out, false);
    case CP_GBK:
      return DecodeGbk(bytes, out, false);
    // 1200 is read as little-endian UTF-16 and 1201 as big-endian.
    case 1200:
      out = FromUtf16Bytes(bytes, false);
      return true;
    case 1201:
      out = FromUtf16Bytes(bytes, true);
      return true;
    case 20127:
    case 1252:
    case 28591:
      out.assign(bytes.begin(), bytes.end());
      // The bytes are widened through unsigned char so 0x80 to 0xFF become U+0080 to U+00FF rather
      // than negative values.
      for (auto& c : out) c = static_cast<unsigned char>(c);
      return true;
    default:
      out.clear();
      return false;
  }
}

// Only UTF-8, GBK and little-endian UTF-16 (1200) are written; any other page clears out and gives
// false.
bool Encode(UINT codePage, std::wstring_view text, std::string& out) {
  switch (Resolve(codePage)) {
    case CP_UTF8:
      out = ToUtf8(text);
      return true;
    case CP_GBK:
      return EncodeGbk(text, out, false);
    case 1200:
      out.clear();
      AppendUtf16Bytes(out, text, false);
      return true;
    default:
      out.clear();
      return false;
  }
}

bool IsValidUtf8(std::string_view bytes) {
  std::wstring ignored;
  return DecodeUtf8(bytes, ignored, true);
}

std::wstring DecodeText(std::string_view bytes, TextEncoding* found) {
  auto report = [&](TextEncoding e) {
    if (found) *found = e;
  };
  // Byte order marks are tried first, UTF-8 then FF FE then FE FF, and each is stripped from the
  // text.
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
    report(TextEncoding::Utf8Bom);
    return FromUtf8(bytes.substr(3));
  }
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    report(TextEncoding::Utf16Le);
    return FromUtf16Bytes(bytes.substr(2), false);
  }
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF) {
    report(TextEncoding::Utf16Be);
    return FromUtf16Bytes(bytes.substr(2), true);
  }
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  std::wstring out;
  // Pure ASCII reads the same in UTF-8 and the ANSI page, so it skips the strict decode and is
  // reported as Ansi; non-ASCII text counts as UTF-8 only when all of it decodes strictly, else it
  // is read as ANSI.
  if (!ascii && DecodeUtf8(bytes, out, true)) {
    report(TextEncoding::Utf8);
    return out;
  }
  report(TextEncoding::Ansi);
  return FromAnsi(bytes);
}

std::string EncodeText(std::wstring_view text, TextEncoding encoding) {
  std::string out;
  switch (encoding) {
    case TextEncoding::Ansi:
      return ToAnsi(text);
    case TextEncoding::Utf8:
      return ToUtf8(text);
    case TextEncoding::Utf8Bom:
      return "\xEF\xBB\xBF" + ToUtf8(text);
    case TextEncoding::Utf16Le:
      out = "\xFF\xFE";
      AppendUtf16Bytes(out, text, false);
      return out;
    case TextEncoding::Utf16Be:
      out = "\xFE\xFF";
      AppendUtf16Bytes(out, text, true);
      return out;
  }
  // Reached only for a value outside the enum, and gives empty text.
  return out;
}

}  // namespace CodePage

UINT GetACP() { return CodePage::AnsiCodePage(); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR out, int outChars) {
  if (!text || outChars < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A length of -1 means NUL-terminated, and the NUL is converted too.
  size_t n = bytes < 0 ? std::strlen(text) + 1 : static_cast<size_t>(bytes);
  std::wstring w;
  bool ok;
  UINT cp = Resolve(codePage);
  // MB_ERR_INVALID_CHARS makes UTF-8 and GBK decoding strict; for other pages the flag has no
  // effect. The page is resolved first so that CP_ACP is strict too.
  if ((flags & MB_ERR_INVALID_CHARS) && cp == CP_UTF8) {
    ok = DecodeUtf8(std::string_view(text, n), w, true);
  } else if ((flags & MB_ERR_INVALID_CHARS) && cp == CP_GBK) {
    ok = DecodeGbk(std::string_view(text, n), w, true);
  } else {
    ok = CodePage::Decode(codePage, std::string_view(text, n), w);
  }
  if (!ok) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // With outChars 0 only the length is returned: "ab" with bytes -1 gives 3, counting the NUL.
  if (outChars == 0) return static_cast<int>(w.size());
  // A buffer that is too small receives nothing.
  if (static_cast<int>(w.size()) > outChars) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::wmemcpy(out, w.data(), w.size());
  return static_cast<int>(w.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int chars, LPSTR out, int outBytes,
                        LPCSTR defaultChar, LPBOOL usedDefault) {
  if (!text || outBytes < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = chars < 0 ? std::wcslen(text) + 1 : static_cast<size_t>(chars);
  std::string s;
  // A page that Encode cannot write is reported as ERROR_INVALID_PARAMETER.
  if (!CodePage::Encode(codePage, std::wstring_view(text, n), s)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (usedDefault) *usedDefault = FALSE;
  if (outBytes == 0) return static_cast<int>(s.size());
  if (static_cast<int>(s.size()) > outBytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, s.data(), s.size());
  return static_cast<int>(s.size());
}

CW2A::CW2A(LPCWSTR text, UINT codePage) {
  // With a null text, or a page that Encode cannot write, the text stays empty.
  if (text) CodePage::Encode(codePage, text, m_text);
}

CA2W::CA2W(LPCSTR text, UINT codePage) {
  // The text is read up to its NUL, which is not converted.
  if (text) CodePage::Decode(codePage, text, m_text);
}
