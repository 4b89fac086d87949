#include "database/CadStubVersions.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <new>
#include "cad/AcDbStub.h"

namespace {
using Ring = std::atomic<const AcDbStub*>;
// Drawings may be read or worked on on several threads at once: each version is given once.
std::atomic<unsigned long long> g_last{0};

// The slot given each of the last versions, at the version's place in the ring. Reading a
// drawing gives its objects versions one after another, which runs through the whole ring: it
// lies in a large page of its own where the system offers one, one fault rather than one for
// each small page of it.
Ring* makeRing() {
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  constexpr size_t kBytes = sizeof(Ring) * CadStubVersions::kRemembered;
  static_assert(kBytes <= kLarge);
  void* p = mmap(nullptr, 2 * kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    static Ring fallback[CadStubVersions::kRemembered];
    return fallback;
  }
  char* at = reinterpret_cast<char*>(((uintptr_t)p + kLarge - 1) & ~(kLarge - 1));
  madvise(at, kLarge, MADV_HUGEPAGE);
  Ring* ring = reinterpret_cast<Ring*>(at);
  for (unsigned i = 0; i < CadStubVersions::kRemembered; ++i) new (&ring[i]) Ring(nullptr);
  return ring;
}

Ring* given() {
  static Ring* const ring = makeRing();
  return ring;
}
}  // namespace

unsigned long long CadStubVersions::give(const AcDbStub* s) {
  unsigned long long v = g_last.fetch_add(1, std::memory_order_relaxed) + 1;
  given()[v % kRemembered].store(s, std::memory_order_relaxed);
  return v;
}

unsigned long long CadStubVersions::last() { return g_last.load(std::memory_order_relaxed); }

bool CadStubVersions::touchedSince(unsigned long long since, std::vector<const AcDbStub*>& out) {
  out.clear();
  const unsigned long long last = g_last.load(std::memory_order_relaxed);
  if (since > last || last - since > kRemembered) return false;
  out.reserve(last - since);
  const Ring* ring = given();
  for (unsigned long long v = since + 1; v <= last; ++v) out.push_back(ring[v % kRemembered].load(std::memory_order_relaxed));
  return true;
}
