#include "cad/AcDbHandle.h"

#include <cwchar>

namespace {
int hexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}
}  // namespace

// Only hexadecimal digits, at most sixteen of them: anything else (signs, blanks, a "0x",
// a stray letter) names no object.
AcDbHandle::AcDbHandle(const ACHAR* hex) {
  if (!hex) return;
  uint64_t v = 0;
  size_t n = 0;
  for (; hex[n]; ++n) {
    int d = hexDigit(hex[n]);
    if (d < 0 || n >= 16) return;
    v = (v << 4) | (uint64_t)d;
  }
  m_v = v;
}

std::wstring AcDbHandle::text() const {
  wchar_t buf[20];
  std::swprintf(buf, 20, L"%llX", (unsigned long long)m_v);
  return buf;
}

void AcDbHandle::getIntoAsciiBuffer(ACHAR* buf, size_t len) const {
  std::swprintf(buf, len, L"%llX", (unsigned long long)m_v);
}
