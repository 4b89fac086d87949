#include <win/LargePageArena.h>

#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

#include <atomic>
#include <new>

// Under the address checker every block must come from its allocator, which marks what may be
// read; the thread checker follows the arena's own memory as any other.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KTN_ARENA_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KTN_ARENA_CHECKED 1
#endif

// A run's head, at its start: how many blocks (and whether its arena) still hold it, and its
// length. Blocks follow it.
struct CLargePageArena::Run {
  std::atomic<size_t> holds;
  size_t length;
};

namespace {
constexpr size_t kHead = 64;
constexpr size_t kAlign = 16;
std::atomic<size_t> g_runs{0};
}  // namespace

static_assert(kHead >= 2 * sizeof(size_t) && kHead % kAlign == 0);

bool CLargePageArena::Serves() {
#ifdef KTN_ARENA_CHECKED
  return false;
#else
  return true;
#endif
}

size_t CLargePageArena::RunsHeld() { return g_runs.load(std::memory_order_relaxed); }

CLargePageArena::Run* CLargePageArena::MapRun(size_t length) {
  // Mapped one run longer than asked, then cut to a run's alignment: a large page must lie on
  // its own boundary.
  void* mapped = ::mmap(nullptr, length + kRun, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t at = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t base = (at + kRun - 1) & ~(kRun - 1);
  if (base > at) ::munmap(mapped, base - at);
  const uintptr_t tail = at + length + kRun - (base + length);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(base + length), tail);
  // Had in one call: a large page is cleared whole at its first touch anyway, and small ones (a
  // kernel without large pages, or with them off) come without a fault each.
  ::madvise(reinterpret_cast<void*>(base), length, MADV_HUGEPAGE);
  ::madvise(reinterpret_cast<void*>(base), length, MADV_POPULATE_WRITE);
  Run* run = new (reinterpret_cast<void*>(base)) Run;
  run->holds.store(1, std::memory_order_relaxed);
  run->length = length;
  g_runs.fetch_add(1, std::memory_order_relaxed);
  return run;
}

void CLargePageArena::Drop(Run* run) {
  if (run->holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const size_t length = run->length;
  run->~Run();
  ::munmap(run, length);
  g_runs.fetch_sub(1, std::memory_order_relaxed);
}

CLargePageArena::~CLargePageArena() {
  if (m_run) Drop(m_run);
}

void* CLargePageArena::Allocate(size_t bytes) {
  if (!Serves() || bytes > (size_t(1) << 40) || std::this_thread::get_id() != m_owner) return nullptr;
  const size_t size = (bytes + kAlign - 1) & ~(kAlign - 1);
  if (size > kRun / 4) {
    // A run of its own, held by the block alone.
    Run* own = MapRun((kHead + size + kRun - 1) & ~(kRun - 1));
    return own ? reinterpret_cast<char*>(own) + kHead : nullptr;
  }
  if (m_next + size > m_end) {
    Run* run = MapRun(kRun);
    if (!run) return nullptr;
    if (m_run) Drop(m_run);
    m_run = run;
    m_next = reinterpret_cast<uintptr_t>(run) + kHead;
    m_end = reinterpret_cast<uintptr_t>(run) + kRun;
  }
  m_run->holds.fetch_add(1, std::memory_order_relaxed);
  void* block = reinterpret_cast<void*>(m_next);
  m_next += size;
  return block;
}

void CLargePageArena::Free(void* block) {
  if (block == nullptr) return;
  // A block lies within the first run's length of its run's start, a run of its own included.
  Drop(reinterpret_cast<Run*>(reinterpret_cast<uintptr_t>(block) & ~(kRun - 1)));
}
