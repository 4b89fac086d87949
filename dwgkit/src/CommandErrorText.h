// The error text of the command model's refusals, written into the caller's buffer.
#pragma once

#include <win/Platform.h>

#include <cstdarg>
#include <cwchar>

namespace CommandErrorText {

// The size of an error buffer, as everywhere in the suite.
constexpr int kSize = 260;

// Formats the text into the buffer (null: no text wanted); a longer text is cut.
inline void Set(LPTSTR lpszError, LPCTSTR lpszFormat, ...) {
  if (!lpszError) return;
  CString text;
  va_list args;
  va_start(args, lpszFormat);
  text.FormatV(lpszFormat, args);
  va_end(args);
  std::wcsncpy(lpszError, text, kSize - 1);
  lpszError[kSize - 1] = L'\0';
}

}  // namespace CommandErrorText
