#pragma once
// A database handle: the number that names an object within its drawing.
#include "CadApi.h"
#include <cstdint>
#include <string>
#include "AdsCodes.h"

class KTN_CAD_API AcDbHandle {
 public:
  AcDbHandle() = default;
  AcDbHandle(uint64_t v) : m_v(v) {}
  // From hexadecimal text (either case); the null handle for any other text.
  explicit AcDbHandle(const ACHAR* hex);
  bool isNull() const { return m_v == 0; }
  uint64_t value() const { return m_v; }
  // Upper-case hexadecimal without leading zeros, as drawings store handles.
  void getIntoAsciiBuffer(ACHAR* buf, size_t len = 17) const;
  std::wstring text() const;
  AcDbHandle& operator++() {
    ++m_v;
    return *this;
  }
  bool operator==(const AcDbHandle& o) const { return m_v == o.m_v; }
  bool operator!=(const AcDbHandle& o) const { return m_v != o.m_v; }
  bool operator<(const AcDbHandle& o) const { return m_v < o.m_v; }

 private:
  uint64_t m_v = 0;
};
