/*
 * Keeps the positions of a list's symbol table records grouped by a hash of each record's name,
 * with a-z folded to A-Z, so a lookup by name looks only at the positions sharing its hash.
 * catchUp hashes the positions appended since the last call. A position whose slot has no object
 * yet waits in m_waiting and is tried again on the next call. candidates calls catchUp first, so
 * every lookup sees the whole list, and renamed moves a position to its new name's group. Two
 * program-wide counters tally records hashed and names compared.
 */
#include "cad/CadSymbolNameIndex.h"

#include <algorithm>
#include <atomic>

#include "cad/AcDbStub.h"
#include "cad/AcDbSymbolTableRecord.h"

namespace {
std::atomic<uint64_t> g_hashed{0};
std::atomic<uint64_t> g_compared{0};
}  // namespace

uint64_t CadSymbolNameIndex::hashOf(std::wstring_view name) {
  // FNV-1a over the folded characters, then mixed so that the low bits the buckets use depend
  // on every character.
  uint64_t h = 0xcbf29ce484222325ull;
  for (wchar_t c : name) {
    // Only ASCII a-z folds: "abc" and "ABC" share a hash, while other letters keep their case.
    if (c >= L'a' && c <= L'z') c = c - L'a' + L'A';
    h ^= (uint32_t)c;
    h *= 0x100000001b3ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

uint64_t CadSymbolNameIndex::recordsHashed() { return g_hashed.load(std::memory_order_relaxed); }
uint64_t CadSymbolNameIndex::namesCompared() { return g_compared.load(std::memory_order_relaxed); }
void CadSymbolNameIndex::noteCompared() { g_compared.fetch_add(1, std::memory_order_relaxed); }

// Positions stay ascending in each group, so candidates come back in the list's order, including a
// waiting position that is hashed later.
void CadSymbolNameIndex::insertInOrder(std::vector<uint32_t>& positions, uint32_t position) {
  // Mostly at the end: records are hashed in the list's order.
  if (positions.empty() || positions.back() < position)
    positions.push_back(position);
  else
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
}

bool CadSymbolNameIndex::hash(const std::vector<AcDbObjectId>& ids, uint32_t position) {
  const AcDbStub* s = ids[position].stub();
  if (!s || !s->object) return false;
  const auto* rec = static_cast<const AcDbSymbolTableRecord*>(s->object);
  insertInOrder(m_byHash[hashOf(rec->name())], position);
  g_hashed.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void CadSymbolNameIndex::catchUp(const std::vector<AcDbObjectId>& ids) {
  if (!m_waiting.empty()) {
    // A waiting position past the end of a shorter list is dropped, as is one hashed now; the rest
    // wait on.
    std::erase_if(m_waiting, [&](uint32_t p) { return p >= ids.size() || hash(ids, p); });
  }
  if (m_counted > ids.size()) {
    // The list is only appended to; a shorter one is another list: start again.
    m_byHash.clear();
    m_waiting.clear();
    m_counted = 0;
  }
  if (m_byHash.empty() && ids.size() > m_counted) m_byHash.reserve(ids.size());
  for (; m_counted < ids.size(); ++m_counted)
    if (!hash(ids, (uint32_t)m_counted)) m_waiting.push_back((uint32_t)m_counted);
}

const std::vector<uint32_t>* CadSymbolNameIndex::candidates(const std::vector<AcDbObjectId>& ids,
                                                             std::wstring_view name) {
  catchUp(ids);
  auto it = m_byHash.find(hashOf(name));
  return it == m_byHash.end() ? nullptr : &it->second;
}

void CadSymbolNameIndex::renamed(const std::vector<AcDbObjectId>& ids, AcDbObjectId id, std::wstring_view before,
                                 std::wstring_view after) {
  const uint64_t from = hashOf(before), to = hashOf(after);
  // The same hash means the position already sits in the group that the new name is looked up in.
  if (from == to) return;
  auto it = m_byHash.find(from);
  if (it == m_byHash.end()) return;  // not hashed yet: it will be under its new name
  std::vector<uint32_t>& positions = it->second;
  auto at = std::find_if(positions.begin(), positions.end(),
                         [&](uint32_t p) { return p < ids.size() && ids[p] == id; });
  if (at == positions.end()) return;
  const uint32_t position = *at;
  positions.erase(at);
  if (positions.empty()) m_byHash.erase(it);
  insertInOrder(m_byHash[to], position);
}
