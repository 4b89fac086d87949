/*
 * Builds results that carry a failure kind and text, and copies that text into a caller's
 * fixed-size error buffer.
 */
#include "CatalogResult.h"

#include <cstdarg>
#include <cwchar>

CCatalogResult CCatalogResult::Error(Kind kind, LPCTSTR pszFormat, ...) {
  CString text;
  if (pszFormat != nullptr) {
    va_list args;
    va_start(args, pszFormat);
    text.FormatV(pszFormat, args);
    va_end(args);
  }
  return CCatalogResult(kind, text, true);
}

CCatalogResult CCatalogResult::Error(Kind kind, const CString& text) { return CCatalogResult(kind, text, true); }

// True when ok. On failure the text reaches the buffer only when m_bTold is set, and both Error
// overloads set it.
bool CCatalogResult::Report(LPTSTR pszError) const {
  if (IsOk()) return true;
  if (m_bTold) CopyErrorText(pszError, m_text);
  return false;
}

// Copies at most kErrorTextSize - 1 characters and always ends them with a 0. A null buffer is
// left alone.
void CCatalogResult::CopyErrorText(LPTSTR pszError, const CString& text) {
  if (pszError == nullptr) return;
  int n = text.GetLength();
  if (n > kErrorTextSize - 1) n = kErrorTextSize - 1;
  std::wmemcpy(pszError, text.GetString(), static_cast<size_t>(n));
  pszError[n] = 0;
}
