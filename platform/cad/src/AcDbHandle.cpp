/*
 * Wraps a 64-bit handle value that is read from and written as uppercase hexadecimal text; a null
 * string gives zero.
 */
#include "cad/AcDbHandle.h"

#include <cwchar>

AcDbHandle::AcDbHandle(const ACHAR* hex) { m_v = hex ? std::wcstoull(hex, nullptr, 16) : 0; }

std::wstring AcDbHandle::text() const {
  // Twenty wide characters hold up to sixteen hex digits plus the terminator.
  wchar_t buf[20];
  std::swprintf(buf, 20, L"%llX", (unsigned long long)m_v);
  return buf;
}

void AcDbHandle::getIntoAsciiBuffer(ACHAR* buf, size_t len) const {
  std::swprintf(buf, len, L"%llX", (unsigned long long)m_v);
}
