#include "database/CadStubVersions.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include "cad/AcDbStub.h"

namespace {
using Slot = const AcDbStub*;
// Drawings may be read or worked on on several threads at once: each version is given once.
std::atomic<unsigned long long> g_last{0};
// Whether slots are remembered, and the last version given before they were (those after it
// are remembered).
std::atomic<bool> g_remembering{false};
std::atomic<unsigned long long> g_rememberedAfter{0};

// The slot given each of the last versions, at the version's place in the ring. The ring is
// mapped, not written, when it is made: a page of it is taken only when a version first reaches
// it, so a small drawing holds a few pages of it and a large one half a megabyte.
Slot* makeRing() {
  constexpr size_t kBytes = sizeof(Slot) * CadStubVersions::kRemembered;
  void* p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    static Slot fallback[CadStubVersions::kRemembered];
    return fallback;
  }
  return static_cast<Slot*>(p);  // zero-filled: no slot given yet
}

Slot* given() {
  static Slot* const ring = makeRing();
  return ring;
}

std::atomic_ref<Slot> at(unsigned long long v) { return std::atomic_ref<Slot>(given()[v % CadStubVersions::kRemembered]); }
}  // namespace

unsigned long long CadStubVersions::give(const AcDbStub* s) {
  // (in one order with remember's: a version given after remember read the last one sees that
  // slots are remembered)
  unsigned long long v = g_last.fetch_add(1) + 1;
  if (g_remembering.load()) at(v).store(s, std::memory_order_relaxed);
  return v;
}

unsigned long long CadStubVersions::remember() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_remembering.store(true);
    g_rememberedAfter.store(g_last.load());
  });
  return g_last.load();
}

unsigned long long CadStubVersions::last() { return g_last.load(std::memory_order_relaxed); }

bool CadStubVersions::touchedSince(unsigned long long since, std::vector<const AcDbStub*>& out) {
  out.clear();
  const unsigned long long last = g_last.load(std::memory_order_relaxed);
  if (since > last || last - since > kRemembered || !g_remembering.load() || since < g_rememberedAfter.load())
    return false;
  out.reserve(last - since);
  for (unsigned long long v = since + 1; v <= last; ++v) out.push_back(at(v).load(std::memory_order_relaxed));
  return true;
}
