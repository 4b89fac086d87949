#include "cad/CadStubSet.h"
#include "cad/AcDbStub.h"

#include <algorithm>
#include <cstdint>
#include <map>

size_t CadStubSet::home(const AcDbStub* s) const {
  // Slots lie at least 8 bytes apart: mix the address so that neighbours spread.
  uint64_t v = reinterpret_cast<uintptr_t>(s) >> 3;
  v *= 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(v >> 32) & (m_places.size() - 1);
}

bool CadStubSet::hashedContains(const AcDbStub* s) const {
  if (m_hashed == 0) return false;
  const size_t mask = m_places.size() - 1;
  for (size_t i = home(s);; i = (i + 1) & mask) {
    if (m_places[i] == s) return true;
    if (!m_places[i]) return false;
  }
}

bool CadStubSet::hashedInsert(const AcDbStub* s) {
  // At most half full, so that a search ends soon on an empty place.
  if ((m_hashed + 1) * 2 > m_places.size()) grow();
  const size_t mask = m_places.size() - 1;
  for (size_t i = home(s);; i = (i + 1) & mask) {
    if (m_places[i] == s) return false;
    if (!m_places[i]) {
      m_places[i] = s;
      ++m_hashed;
      return true;
    }
  }
}

bool CadStubSet::contains(const AcDbStub* s) const {
  if (!s) return false;
  if (numbered(s)) {
    const size_t word = s->added / 64;
    if (word < m_bits.size() && (m_bits[word] >> (s->added % 64) & 1)) return true;
  }
  return hashedContains(s);
}

bool CadStubSet::insert(const AcDbStub* s) {
  if (!s) return false;
  if (numbered(s)) {
    // (one kept by address before it had its number is found there)
    if (hashedContains(s)) return false;
    const size_t word = s->added / 64;
    if (word >= m_bits.size()) m_bits.resize(std::max(word + 1, m_bits.size() * 2), 0);
    const uint64_t bit = uint64_t(1) << (s->added % 64);
    if (m_bits[word] & bit) return false;
    m_bits[word] |= bit;
    ++m_size;
    return true;
  }
  if (!hashedInsert(s)) return false;
  ++m_size;
  if (!m_db && m_hashed >= m_numberAt) number();
  return true;
}

void CadStubSet::number() {
  // The drawing most of the slots kept belong to.
  std::map<const AcDbDatabase*, size_t> counts;
  for (const AcDbStub* s : m_places)
    if (s && s->db && s->added != 0) ++counts[s->db];
  size_t most = 0;
  for (const auto& [db, n] : counts)
    if (n > most) {
      most = n;
      m_db = db;
    }
  if (!m_db) {
    // None has a number yet: tried again once as many more are kept.
    m_numberAt = m_hashed * 2;
    return;
  }
  std::vector<const AcDbStub*> old;
  old.swap(m_places);
  m_hashed = 0;
  for (const AcDbStub* s : old) {
    if (!s) continue;
    if (numbered(s)) {
      const size_t word = s->added / 64;
      if (word >= m_bits.size()) m_bits.resize(word + 1, 0);
      m_bits[word] |= uint64_t(1) << (s->added % 64);
    } else {
      hashedInsert(s);
    }
  }
}

void CadStubSet::clear() {
  std::vector<const AcDbStub*>().swap(m_places);
  std::vector<uint64_t>().swap(m_bits);
  m_hashed = 0;
  m_db = nullptr;
  m_numberAt = kNumberedFrom;
  m_size = 0;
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
