/*
 * Converts values to and from a backslash form. Escape doubles each backslash and turns line feed,
 * carriage return and tab into two-character escapes. Unescape reverses this on wide strings, and
 * UnescapeUtf8 does the same in place on UTF-8 bytes.
 */
#include "XmlValueEscape.h"

namespace XmlValueEscape {

std::wstring Escape(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size());
  for (wchar_t c : value) {
    switch (c) {
      case L'\\':
        out += L"\\\\";
        break;
      case L'\n':
        out += L"\\n";
        break;
      case L'\r':
        out += L"\\r";
        break;
      case L'\t':
        out += L"\\t";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

std::wstring Unescape(const std::wstring& value) {
  // A value without any backslash is returned as a copy, without a scan.
  if (value.find(L'\\') == std::wstring::npos) return value;
  std::wstring out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    wchar_t c = value[i];
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (c != L'\\' || i + 1 >= value.size()) {
      out += c;
      continue;
    }
    switch (value[i + 1]) {
      case L'\\':
        out += L'\\';
        ++i;
        break;
      case L'n':
        out += L'\n';
        ++i;
        break;
      case L'r':
        out += L'\r';
        ++i;
        break;
      case L't':
        out += L'\t';
        ++i;
        break;
      // For an unknown escape, i is not advanced, so the next character is copied on the next
      // pass; a backslash then q stays as both characters.
      default:
        out += c;
        break;
    }
  }
  return out;
}

void UnescapeUtf8(std::string& value) {
  // out never runs ahead of i, so writing in place never overwrites a byte not yet read. For
  // example, the five bytes a, backslash, backslash, n, b shrink to four: a, backslash, n, b.
  size_t out = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      switch (value[i + 1]) {
        case '\\':
          ++i;
          break;
        case 'n':
          c = '\n';
          ++i;
          break;
        case 'r':
          c = '\r';
          ++i;
          break;
        case 't':
          c = '\t';
          ++i;
          break;
        default:
          break;
      }
    }
    value[out++] = c;
  }
  value.resize(out);
}

}  // namespace XmlValueEscape
