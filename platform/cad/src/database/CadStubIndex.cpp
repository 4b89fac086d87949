#include "database/CadStubIndex.h"

#include <algorithm>

size_t CadStubIndex::slotOf(const void* key) const {
  // Slots and objects are aligned: the low bits say nothing; the multiply spreads the rest.
  auto k = reinterpret_cast<std::uintptr_t>(key);
  return static_cast<size_t>(((k >> 3) * 0x9E3779B97F4A7C15ull) >> 20) & (m_slots.size() - 1);
}

std::uint32_t CadStubIndex::find(const void* key) const {
  if (m_size == 0 || !key) return npos;
  for (size_t i = slotOf(key);; i = (i + 1) & (m_slots.size() - 1)) {
    if (m_slots[i].key == key) return m_slots[i].value;
    if (!m_slots[i].key) return npos;
  }
}

std::pair<std::uint32_t, bool> CadStubIndex::insert(const void* key, std::uint32_t value) {
  if (!key) return {npos, false};
  if (2 * (m_size + 1) > m_slots.size()) grow(std::max<size_t>(16, m_slots.size() * 2));
  size_t i = slotOf(key);
  for (; m_slots[i].key; i = (i + 1) & (m_slots.size() - 1))
    if (m_slots[i].key == key) return {m_slots[i].value, false};
  m_slots[i] = {key, value};
  ++m_size;
  return {value, true};
}

bool CadStubIndex::erase(const void* key) {
  if (m_size == 0 || !key) return false;
  const size_t mask = m_slots.size() - 1;
  size_t i = slotOf(key);
  while (m_slots[i].key != key) {
    if (!m_slots[i].key) return false;
    i = (i + 1) & mask;
  }
  // The keys after it in its run move back where a lookup still finds them.
  for (size_t j = (i + 1) & mask; m_slots[j].key; j = (j + 1) & mask) {
    size_t home = slotOf(m_slots[j].key);
    // j's key may fill the hole at i when its home is not within (i, j], going round.
    bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!between) {
      m_slots[i] = m_slots[j];
      i = j;
    }
  }
  m_slots[i] = Slot();
  --m_size;
  return true;
}

void CadStubIndex::clear() {
  if (m_slots.size() > 64 * std::max<size_t>(m_size, 16))
    std::vector<Slot>().swap(m_slots);
  else
    std::fill(m_slots.begin(), m_slots.end(), Slot());
  m_size = 0;
}

void CadStubIndex::reserve(size_t count) {
  size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  if (slots > m_slots.size()) grow(slots);
}

void CadStubIndex::grow(size_t slots) {
  std::vector<Slot> old;
  old.swap(m_slots);
  m_slots.assign(slots, Slot());
  for (const Slot& s : old) {
    if (!s.key) continue;
    size_t i = slotOf(s.key);
    while (m_slots[i].key) i = (i + 1) & (slots - 1);
    m_slots[i] = s;
  }
}
