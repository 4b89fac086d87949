#include "CadStubVersions.h"

#include <atomic>

namespace {
// Drawings may be read or worked on on several threads at once: each version is given once.
std::atomic<unsigned long long> g_last{0};
// The slot given each of the last versions, at the version's place in the ring.
std::atomic<const AcDbStub*> g_given[CadStubVersions::kRemembered];
}  // namespace

unsigned long long CadStubVersions::give(const AcDbStub* s) {
  unsigned long long v = g_last.fetch_add(1, std::memory_order_relaxed) + 1;
  g_given[v % kRemembered].store(s, std::memory_order_relaxed);
  return v;
}

unsigned long long CadStubVersions::last() { return g_last.load(std::memory_order_relaxed); }

bool CadStubVersions::touchedSince(unsigned long long since, std::vector<const AcDbStub*>& out) {
  out.clear();
  const unsigned long long last = g_last.load(std::memory_order_relaxed);
  if (since > last || last - since > kRemembered) return false;
  out.reserve(last - since);
  for (unsigned long long v = since + 1; v <= last; ++v)
    out.push_back(g_given[v % kRemembered].load(std::memory_order_relaxed));
  return true;
}
