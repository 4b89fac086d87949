/*
 * Turns a drawing's byte strings into wide text. detect scans the header for $ACADVER and
 * $DWGCODEPAGE and picks one of three modes: UTF-8, GBK, or an iconv converter opened for the
 * named charset and held until the next detect or destruction. convert applies the mode to each
 * string, copying pure ASCII byte for byte, and decode then resolves \U+ and \M+ escapes only when
 * a backslash is present. detect must run first, since until then the mode is GBK.
 */
#include "DxfTextDecoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <win/CodePage.h>

#include "DxfCode.h"
#include "DxfTags.h"
#include "DxfValue.h"

namespace {

constexpr wchar_t kReplacement = L'\xFFFD';

iconv_t asIconv(void* cd) { return static_cast<iconv_t>(cd); }

// The bytes through an iconv converter; a byte that does not convert becomes U+FFFD.
std::wstring convertWith(iconv_t cd, std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  // Resets the converter's state so a shift state left by the previous string does not carry over.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(s.data());
  size_t inLeft = s.size();
  wchar_t buf[512];
  while (inLeft > 0) {
    char* o = reinterpret_cast<char*>(buf);
    size_t oLeft = sizeof buf;
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    // What was converted before an error is kept.
    out.append(buf, (sizeof buf - oLeft) / sizeof(wchar_t));
    if (r == static_cast<size_t>(-1)) {
      // The buffer filled up: loop again with it emptied.
      if (errno == E2BIG) continue;
      // Any other error drops one byte as U+FFFD and resets the state, so the rest still converts.
      out += kReplacement;
      ++in;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  // Code pages with combining marks (1255, 1258) hold the last character back until the end.
  char* o = reinterpret_cast<char*>(buf);
  size_t oLeft = sizeof buf;
  // Flushes what the converter holds back.
  iconv(cd, nullptr, nullptr, &o, &oLeft);
  out.append(buf, (sizeof buf - oLeft) / sizeof(wchar_t));
  return out;
}

bool isHex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// The hex digits w[at, at + n) as a number; -1 when one is not a hex digit or the text is short.
long hexAt(const std::wstring& w, size_t at, size_t n) {
  if (at + n > w.size()) return -1;
  long v = 0;
  for (size_t k = at; k < at + n; ++k) {
    if (!isHex(w[k])) return -1;
    wchar_t c = w[k];
    // The | 0x20 lower-cases A to F: 'B' becomes 'b', giving 11.
    v = v * 16 + (c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10);
  }
  return v;
}

// The character of a \M+ escape: n names the code page of its two bytes.
wchar_t multiByte(int n, long bytes) {
  // Indexed by the digit after M+, 1 to 5; entry 0 is unused.
  static const char* const kCharsets[] = {nullptr, "CP932", "CP950", "CP949", "JOHAB", "GBK"};
  if (n < 1 || n > 5) return 0;
  // Opened for this one character and closed again at once.
  iconv_t cd = iconv_open("WCHAR_T", kCharsets[n]);
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  // High byte first: 0x8140 gives bytes 0x81, 0x40.
  char in[2] = {(char)(bytes >> 8), (char)(bytes & 0xFF)};
  char* ip = in;
  size_t inLeft = 2;
  wchar_t out[2] = {0, 0};
  char* op = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  size_t r = iconv(cd, &ip, &inLeft, &op, &outLeft);
  iconv_close(cd);
  // Only two bytes fully consumed into exactly one wchar_t give a character; 0 tells
  // resolveEscapes to leave the escape as it is.
  return r == static_cast<size_t>(-1) || inLeft != 0 || outLeft != sizeof(wchar_t) ? 0 : out[0];
}

}  // namespace

DxfTextDecoder::~DxfTextDecoder() {
  if (m_cd) iconv_close(asIconv(m_cd));
}

std::string DxfTextDecoder::charsetOf(std::string_view codePage) {
  std::string cp;
  // Trimmed and upper-cased, so "ansi_1251 " matches as ANSI_1251.
  for (char c : DxfValue::trim(codePage)) cp += (char)std::toupper((unsigned char)c);
  struct Named {
    const char* name;
    const char* charset;
  };
  static const Named kNamed[] = {
      {"ANSI_936", "GBK"},        {"DOS936", "GBK"},     {"GB2312", "GBK"},   {"ANSI_932", "CP932"},
      {"DOS932", "CP932"},        {"ANSI_949", "CP949"}, {"DOS949", "CP949"}, {"KSC5601", "CP949"},
      {"ANSI_950", "CP950"},      {"DOS950", "CP950"},   {"BIG5", "CP950"},   {"ANSI_1361", "JOHAB"},
      {"JOHAB", "JOHAB"},         {"ANSI_874", "CP874"}, {"DOS874", "CP874"}, {"MACINTOSH", "MACINTOSH"},
      {"MAC-ROMAN", "MACINTOSH"}, {"ASCII", "CP1252"},   {"UTF8", "UTF-8"},   {"UTF-8", "UTF-8"},
      {"ANSI_65001", "UTF-8"},
  };
  // The table is checked before the prefix rules, so ANSI_936 gives GBK rather than CP936.
  for (const auto& n : kNamed)
    if (cp == n.name) return n.charset;
  auto digitsAfter = [&](std::string_view prefix) -> std::string {
    // At least one character after the prefix, all digits: "DOS850" gives "CP850", "DOS" or
    // "DOS85A" nothing.
    if (cp.size() <= prefix.size() || cp.compare(0, prefix.size(), prefix) != 0) return {};
    std::string d = cp.substr(prefix.size());
    for (char c : d)
      if (c < '0' || c > '9') return {};
    return d;
  };
  // ANSI_1250 to ANSI_1258 and the DOS code pages are iconv's CPnnnn.
  if (std::string d = digitsAfter("ANSI_"); !d.empty()) return "CP" + d;
  if (std::string d = digitsAfter("DOS"); !d.empty()) return "CP" + d;
  if (std::string d = digitsAfter("ISO8859-"); !d.empty()) return "ISO-8859-" + d;
  if (std::string d = digitsAfter("ISO-8859-"); !d.empty()) return "ISO-8859-" + d;
  return {};
}

void DxfTextDecoder::detect(const DxfTags& tags) {
  std::string ver, cp;
  // The value lies in the following group, so group i + 1 must be there; the scan stops at the
  // first ENDSEC or after 4000 groups, and a later copy of a variable overrides an earlier one.
  for (size_t i = 0; tags.has(i + 1) && i < 4000; ++i) {
    if (tags.isStart(i, "ENDSEC")) break;
    if (tags.code(i) != DxfCode::kVariable) continue;
    if (tags.value(i) == "$ACADVER") ver = std::string(DxfValue::trim(tags.value(i + 1)));
    if (tags.value(i) == "$DWGCODEPAGE") cp = std::string(DxfValue::trim(tags.value(i + 1)));
  }
  // A converter from an earlier detect is closed before another is chosen.
  if (m_cd) {
    iconv_close(asIconv(m_cd));
    m_cd = nullptr;
  }
  m_mode = Mode::Gbk;
  std::string charset = charsetOf(cp);
  // Versions compare as strings: "AC1024" is at or past "AC1021", "AC1018" and an empty one are
  // not.
  if (ver >= "AC1021" || charset == "UTF-8") {
    m_mode = Mode::Utf8;
  } else if (!charset.empty() && charset != "GBK") {
    iconv_t cd = iconv_open("WCHAR_T", charset.c_str());
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      m_cd = cd;
      m_mode = Mode::Charset;
    }
  }
}

std::wstring DxfTextDecoder::convert(std::string_view s) const {
  bool ascii = true;
  for (char c : s)
    if ((unsigned char)c >= 0x80) {
      ascii = false;
      break;
    }
  std::wstring w;
  if (ascii) {
    w.assign(s.begin(), s.end());
  } else if (m_mode == Mode::Utf8) {
    w = CodePage::FromUtf8(s);
  } else if (m_mode == Mode::Charset) {
    w = convertWith(asIconv(m_cd), s);
  } else if (!CodePage::Decode(CP_GBK, s, w)) {
    // Some writers name GBK and write UTF-8.
    w = CodePage::FromUtf8(s);
  }
  return w;
}

std::wstring DxfTextDecoder::decode(std::string_view s) const {
  std::wstring w = convert(s);
  if (w.find(L'\\') == std::wstring::npos) return w;
  return resolveEscapes(w);
}

std::wstring DxfTextDecoder::resolveEscapes(const std::wstring& w) {
  std::wstring out;
  out.reserve(w.size());
  // A high surrogate waiting for its low half.
  long pending = -1;
  // Pairs a high surrogate with the low one that follows: \U+D83D\U+DE00 gives 0x10000 + (0x3D <<
  // 10) + 0x200 = 0x1F600.
  auto put = [&](long cp) {
    if (pending >= 0) {
      if (cp >= 0xDC00 && cp <= 0xDFFF) {
        out += (wchar_t)(0x10000 + ((pending - 0xD800) << 10) + (cp - 0xDC00));
        pending = -1;
        return;
      }
      // A high surrogate without its low half becomes U+FFFD; the new code point is then taken on
      // its own.
      out += kReplacement;
      pending = -1;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      pending = cp;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      out += kReplacement;
    } else {
      out += (wchar_t)cp;
    }
  };
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] == L'\\' && i + 2 < w.size() && w[i + 2] == L'+' && (w[i + 1] == L'U' || w[i + 1] == L'u')) {
      // Eight digits when the first four are 0000 to 0010: those as a character of their own
      // would be a control character, which no writer escapes.
      long wide = hexAt(w, i + 3, 8);
      // "\U+0001F600" gives 0x1F600 as one character; in "\U+00410042" the first four digits
      // exceed 0x10, so it reads as \U+0041 followed by the literal 0042.
      if (wide >= 0 && wide <= 0x10FFFF && hexAt(w, i + 3, 4) <= 0x10) {
        put(wide);
        // Together with the loop's step this passes all 11 characters: backslash, U, plus and
        // eight digits.
        i += 10;
        continue;
      }
      long cp = hexAt(w, i + 3, 4);
      if (cp >= 0) {
        put(cp);
        i += 6;
        continue;
      }
    }
    if (w[i] == L'\\' && i + 3 < w.size() && w[i + 2] == L'+' && (w[i + 1] == L'M' || w[i + 1] == L'm')) {
      // w[i + 3] names the code page; one outside 1 to 5, or digits that do not convert, leave the
      // escape as text.
      long bytes = hexAt(w, i + 4, 4);
      wchar_t c = bytes >= 0 ? multiByte(w[i + 3] - L'0', bytes) : 0;
      if (c) {
        put(c);
        i += 7;
        continue;
      }
    }
    // Any literal character ends a waiting high surrogate as U+FFFD.
    if (pending >= 0) {
      out += kReplacement;
      pending = -1;
    }
    out += w[i];
  }
  // A high surrogate left at the end gets the same.
  if (pending >= 0) out += kReplacement;
  return out;
}
