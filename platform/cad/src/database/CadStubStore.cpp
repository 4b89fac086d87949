#include "cad/CadStubStore.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

#include "cad/AcDbStub.h"

// Runs are raw memory, a slot made in place when it is first needed: room reserved for a large
// drawing costs nothing until its slots come.
static_assert(std::is_trivially_destructible_v<AcDbStub>);

void CadStubStore::Free::operator()(AcDbStub* p) const { ::operator delete(p, std::align_val_t(64)); }

void CadStubStore::addRun(size_t room) {
  Run r;
  r.slots.reset(static_cast<AcDbStub*>(::operator new(room * sizeof(AcDbStub), std::align_val_t(64))));
  r.room = room;
  m_runs.push_back(std::move(r));
}

void CadStubStore::haveSlots(Run& r) {
  static const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  const size_t to = std::min(r.room, r.had + kHadSlots);
  const uintptr_t from = ((uintptr_t)(r.slots.get() + r.had) + page - 1) & ~(page - 1);
  const uintptr_t end = (uintptr_t)(r.slots.get() + to) & ~(page - 1);
  // (a kernel without the call leaves the pages to come as the slots are made)
  if (end > from) madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE);
  r.had = to;
}

AcDbStub& CadStubStore::emplace_back() {
  if (m_runs.empty() || m_runs.back().used == m_runs.back().room)
    addRun(m_runs.empty() ? kFirstRun : std::min(kLargestRun, m_runs.back().room * 2));
  Run& r = m_runs.back();
  if (r.used == r.had && r.room > kHadSlots) haveSlots(r);
  AcDbStub* s = new (&r.slots[r.used]) AcDbStub();
  ++r.used;
  ++m_size;
  return *s;
}

void CadStubStore::reserve(size_t n) {
  if (n == 0) return;
  if (!m_runs.empty() && m_runs.back().room - m_runs.back().used >= n) return;
  // What is left of the current run stays unused: the reserved slots lie together.
  addRun(n);
}

void CadStubStore::clear() {
  m_runs.clear();
  m_size = 0;
}
