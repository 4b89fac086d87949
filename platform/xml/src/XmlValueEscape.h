// The backslash escaping of exchanged values, on top of XML's own escaping.
#pragma once

#include <string>

namespace XmlValueEscape {

// Backslash to two backslashes, then line feed, carriage return and tab to
// \n, \r and \t.
std::wstring Escape(const std::wstring& value);

// The reverse, applied only to values holding a backslash: a pair of
// backslashes is one backslash, \n \r \t the control characters; any other
// backslash stays as it is.
std::wstring Unescape(const std::wstring& value);

// The same on UTF-8 text (the escapes are single bytes, which never occur
// inside a multi-byte character), in place.
void UnescapeUtf8(std::string& value);

}  // namespace XmlValueEscape
