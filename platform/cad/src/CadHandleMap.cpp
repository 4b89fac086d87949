/*
 * A hash table from 64-bit handles to AcDbStub pointers, using open addressing with linear probing
 * over a power-of-two array in which a null slot means empty. insert grows the array through
 * rehash before the load would pass six eighths, so find always meets a null slot and stops.
 * Entries leave only through clear.
 */
#include "cad/CadHandleMap.h"

#include <cstdlib>
#include <new>

namespace {
// At most this share of the places is used (in eighths): probes stay short.
constexpr size_t kFullEighths = 6;

// Returns the smallest power of two, at least 16, that holds n within the load limit. For n = 13,
// 16*6/8 = 12 is less than 13, so the result is 32.
size_t placesFor(size_t n) {
  size_t places = 16;
  while (places * kFullEighths / 8 < n) places *= 2;
  return places;
}
}  // namespace

CadHandleMap::~CadHandleMap() { std::free(m_places); }

size_t CadHandleMap::home(uint64_t handle) const {
  // Fibonacci hashing: handles given out one after another spread over the places.
  return (size_t)((handle * 0x9E3779B97F4A7C15ull) >> 20) & m_mask;
}

AcDbStub* CadHandleMap::find(uint64_t handle) const {
  if (!m_places) return nullptr;
  for (size_t i = home(handle);; i = (i + 1) & m_mask) {
    AcDbStub* s = m_places[i];
    if (!s) return nullptr;
    if (s->handle.value() == handle) return s;
  }
}

void CadHandleMap::insert(AcDbStub* s) {
  if ((m_size + 1) * 8 > (m_mask + 1) * kFullEighths || !m_places) rehash(placesFor(m_size + 1));
  uint64_t handle = s->handle.value();
  for (size_t i = home(handle);; i = (i + 1) & m_mask) {
    AcDbStub*& place = m_places[i];
    if (!place) {
      place = s;
      ++m_size;
      return;
    }
    // For a handle already present, the new stub replaces the old one and the count stays the
    // same.
    if (place->handle.value() == handle) {
      place = s;
      return;
    }
  }
}

void CadHandleMap::reserve(size_t n) {
  if (n > m_size && (!m_places || n * 8 > (m_mask + 1) * kFullEighths)) rehash(placesFor(n));
}

void CadHandleMap::clear() {
  std::free(m_places);
  m_places = nullptr;
  m_mask = 0;
  m_size = 0;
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
