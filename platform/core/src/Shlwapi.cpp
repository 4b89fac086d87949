/*
 * Formats a byte count as kilobytes rounded up, with thousands commas and a " KB" suffix, into the
 * caller's buffer; returns null when it does not fit.
 */
#include <win/Shlwapi.h>

#include <algorithm>
#include <string>

LPWSTR StrFormatKBSizeW(LONGLONG bytes, LPWSTR buffer, UINT bufferChars) {
  if (!buffer || bufferChars == 0) return nullptr;
  // Kilobytes rounded up, counted without sign overflow.
  const unsigned long long value = bytes < 0 ? 0 : static_cast<unsigned long long>(bytes);
  const unsigned long long kb = value / 1024 + (value % 1024 ? 1 : 0);
  std::wstring digits = std::to_wstring(kb);
  std::wstring text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose remaining count is a multiple of three, so 1234567
    // becomes 1,234,567.
    if (i && (digits.size() - i) % 3 == 0) text += L',';
    text += digits[i];
  }
  text += L" KB";
  if (text.size() + 1 > bufferChars) return nullptr;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return buffer;
}
