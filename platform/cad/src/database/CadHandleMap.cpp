#include "cad/CadHandleMap.h"
#include "cad/AcDbStub.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// At most this share of the places is used (in eighths): probes stay short.
constexpr size_t kFullEighths = 6;
// Handles held in order at the least, and the places beyond twice the slots held they may
// take: a small database's handles are all held in order, however few.
constexpr uint64_t kLeastInOrder = 1024;

size_t placesFor(size_t n) {
  size_t places = 16;
  while (places * kFullEighths / 8 < n) places *= 2;
  return places;
}
}  // namespace

CadHandleMap::~CadHandleMap() {
  std::free(m_places);
  std::free(m_inOrder);
}

size_t CadHandleMap::home(uint64_t handle) const {
  // Fibonacci hashing: handles given out one after another spread over the places.
  return (size_t)((handle * 0x9E3779B97F4A7C15ull) >> 20) & m_mask;
}

AcDbStub* CadHandleMap::findHashed(uint64_t handle) const {
  if (!m_places) return nullptr;
  for (size_t i = home(handle);; i = (i + 1) & m_mask) {
    AcDbStub* s = m_places[i];
    if (!s) return nullptr;
    if (s->handle.value() == handle) return s;
  }
}

bool CadHandleMap::inOrderPays(uint64_t end, size_t more) const {
  return end <= 2 * (size() + more) + kLeastInOrder;
}

void CadHandleMap::insert(AcDbStub* s) {
  const uint64_t handle = s->handle.value();
  if (handle >= m_inOrderEnd) {
    uint64_t end = std::max({handle + 1, 2 * m_inOrderEnd, kLeastInOrder});
    if (handle < UINT64_MAX && inOrderPays(end, 1)) growInOrder(end);
  }
  if (handle < m_inOrderEnd) {
    AcDbStub*& place = m_inOrder[handle];
    if (!place) ++m_inOrderCount;
    place = s;
    return;
  }
  insertHashed(s);
}

void CadHandleMap::insertHashed(AcDbStub* s) {
  if ((m_hashed + 1) * 8 > (m_mask + 1) * kFullEighths || !m_places) rehash(placesFor(m_hashed + 1));
  uint64_t handle = s->handle.value();
  for (size_t i = home(handle);; i = (i + 1) & m_mask) {
    AcDbStub*& place = m_places[i];
    if (!place) {
      place = s;
      ++m_hashed;
      return;
    }
    if (place->handle.value() == handle) {
      place = s;
      return;
    }
  }
}

void CadHandleMap::growInOrder(uint64_t end) {
  auto* grown = static_cast<AcDbStub**>(std::realloc(m_inOrder, end * sizeof(AcDbStub*)));
  if (!grown) throw std::bad_alloc();
  std::memset(grown + m_inOrderEnd, 0, (end - m_inOrderEnd) * sizeof(AcDbStub*));
  m_inOrder = grown;
  m_inOrderEnd = end;
  if (!m_hashed) return;
  // The hashed slots now below the bound move over; the others are hashed again.
  AcDbStub** old = m_places;
  const size_t oldPlaces = m_mask + 1;
  m_places = nullptr;
  m_mask = 0;
  m_hashed = 0;
  for (size_t k = 0; k < oldPlaces; ++k) {
    AcDbStub* s = old[k];
    if (!s) continue;
    uint64_t handle = s->handle.value();
    if (handle < m_inOrderEnd) {
      m_inOrder[handle] = s;
      ++m_inOrderCount;
    } else {
      insertHashed(s);
    }
  }
  std::free(old);
}

void CadHandleMap::reserve(size_t n, uint64_t largest) {
  if (largest && largest < UINT64_MAX && inOrderPays(largest + 1, n)) {
    if (largest >= m_inOrderEnd) growInOrder(std::max(largest + 1, kLeastInOrder));
    return;
  }
  if (n > m_hashed && (!m_places || n * 8 > (m_mask + 1) * kFullEighths)) rehash(placesFor(n));
}

void CadHandleMap::clear() {
  std::free(m_places);
  std::free(m_inOrder);
  m_places = nullptr;
  m_inOrder = nullptr;
  m_mask = 0;
  m_hashed = 0;
  m_inOrderEnd = 0;
  m_inOrderCount = 0;
}

void CadHandleMap::rehash(size_t places) {
  auto* fresh = static_cast<AcDbStub**>(std::calloc(places, sizeof(AcDbStub*)));
  if (!fresh) throw std::bad_alloc();
  AcDbStub** old = m_places;
  size_t oldPlaces = old ? m_mask + 1 : 0;
  m_places = fresh;
  m_mask = places - 1;
  for (size_t k = 0; k < oldPlaces; ++k) {
    AcDbStub* s = old[k];
    if (!s) continue;
    size_t i = home(s->handle.value());
    while (m_places[i]) i = (i + 1) & m_mask;
    m_places[i] = s;
  }
  std::free(old);
}
