#include "cad/CadStubSet.h"
#include "cad/AcDbStub.h"

#include <cstdint>

size_t CadStubSet::home(const AcDbStub* s) const {
  // Slots lie at least 8 bytes apart: mix the address so that neighbours spread.
  uint64_t v = reinterpret_cast<uintptr_t>(s) >> 3;
  v *= 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(v >> 32) & (m_places.size() - 1);
}

bool CadStubSet::contains(const AcDbStub* s) const {
  if (!s || m_places.empty()) return false;
  const size_t mask = m_places.size() - 1;
  for (size_t i = home(s);; i = (i + 1) & mask) {
    if (m_places[i] == s) return true;
    if (!m_places[i]) return false;
  }
}

bool CadStubSet::insert(const AcDbStub* s) {
  if (!s) return false;
  // At most half full, so that a search ends soon on an empty place.
  if ((m_size + 1) * 2 > m_places.size()) grow();
  const size_t mask = m_places.size() - 1;
  for (size_t i = home(s);; i = (i + 1) & mask) {
    if (m_places[i] == s) return false;
    if (!m_places[i]) {
      m_places[i] = s;
      ++m_size;
      return true;
    }
  }
}

void CadStubSet::grow() {
  std::vector<const AcDbStub*> old;
  old.swap(m_places);
  m_places.assign(old.empty() ? 16 : old.size() * 2, nullptr);
  const size_t mask = m_places.size() - 1;
  for (const AcDbStub* s : old) {
    if (!s) continue;
    size_t i = home(s);
    while (m_places[i]) i = (i + 1) & mask;
    m_places[i] = s;
  }
}
