#include "CadHostHeap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KTN_HOST_HEAP_SANITIZED 1
#endif
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && \
    !defined(KTN_HOST_HEAP_SANITIZED)
#define KTN_HOST_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#endif
#include <thread>

namespace {
// The part of the heap Prepare grew: address space until first touched.
char* g_grownFrom = nullptr;
char* g_grownTo = nullptr;
}  // namespace

void CadHostHeap::Prepare(size_t topPad) {
#ifdef KTN_HOST_HEAP
  if (mallopt(M_TOP_PAD, (int)topPad) != 1) return;
  // Blocks up to the step's size come from the heap too, not from mappings of their own whose
  // pages are each faulted in afresh (a drawing's tables and lists of ids run to megabytes).
  mallopt(M_MMAP_THRESHOLD, (int)topPad);
  // Nor is the heap's top given back: the grown part stays mapped while the process runs, so
  // FaultInAhead's threads may touch it at any time.
  mallopt(M_TRIM_THRESHOLD, -1);
  // Grow the heap now, by blocks small enough to come from it rather than from mappings of
  // their own, until it has grown once (by at least topPad); then the blocks go back to it.
  char* before = static_cast<char*>(sbrk(0));
  std::vector<void*> blocks;
  blocks.reserve(64);
  for (int i = 0; i < 64 && static_cast<char*>(sbrk(0)) == before; ++i)
    if (void* p = std::malloc(size_t(32) << 10)) blocks.push_back(p);
  char* after = static_cast<char*>(sbrk(0));
  for (void* p : blocks) std::free(p);
  if (after <= before) return;
  g_grownFrom = before;
  g_grownTo = after;
  // Pages of the grown part are touched first as the drawing is read: in large pages, a few
  // hundred faults instead of tens of thousands.
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  uintptr_t from = ((uintptr_t)before + kLarge - 1) & ~(kLarge - 1);
  uintptr_t to = (uintptr_t)after & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)topPad;
#endif
}

bool CadHostHeap::FaultIn(void* from, size_t bytes) {
#ifdef KTN_HOST_HEAP
  constexpr uintptr_t kPage = 4096;
  const uintptr_t end = (uintptr_t)from + bytes;
  // A write fault on each page, taken under the lock of the heap's mapping alone. Asking the
  // system to populate the range instead holds the lock of the whole address space while each
  // large page is cleared, which stalls the program's own mappings (loading a library, a large
  // block) for milliseconds at a time. The or with zero is one indivisible read and write of
  // the same value: a block the program fills at the same time keeps what it writes.
  for (uintptr_t p = (uintptr_t)from; p < end; p = (p & ~(kPage - 1)) + kPage)
    __atomic_fetch_or(reinterpret_cast<unsigned char*>(p), 0, __ATOMIC_RELAXED);
  return true;
#else
  (void)from;
  (void)bytes;
  return false;
#endif
}

bool CadHostHeap::FaultInSpread(void* from, size_t bytes, unsigned threads) {
#ifdef KTN_HOST_HEAP
  constexpr size_t kStep = size_t(2) << 20;
  char* const begin = static_cast<char*>(from);
  char* const end = begin + bytes;
  // The steps as the heap's large pages fall: the first from `from` to the next boundary.
  char* const second = reinterpret_cast<char*>(((uintptr_t)begin + kStep) & ~uintptr_t(kStep - 1));
  auto stepAt = [&](size_t k, char*& a, char*& b) {
    a = k == 0 ? begin : second + (k - 1) * kStep;
    b = k == 0 ? second : a + kStep;
    if (b > end) b = end;
    return a < end;
  };
  // Thread t takes steps t, t + threads, ...: all of them go from the low end up together.
  auto work = [&](unsigned t) {
    char *a, *b;
    for (size_t k = t; stepAt(k, a, b); k += threads) FaultIn(a, size_t(b - a));
  };
  if (threads == 0) threads = 1;
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work, t);
  work(0);
  for (std::thread& h : helpers) h.join();
  return true;
#else
  (void)from;
  (void)bytes;
  (void)threads;
  return false;
#endif
}

unsigned CadHostHeap::AheadThreads() {
  unsigned cores = std::thread::hardware_concurrency();
  // One core stays with the program itself; clearing pages stops paying beyond a few threads.
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMostAheadThreads);
}

void CadHostHeap::FaultInAhead(size_t bytes) {
#ifdef KTN_HOST_HEAP
  if (!g_grownFrom || bytes < kLeastAhead) return;
  char* from = g_grownFrom;
  size_t n = std::min<size_t>(bytes, size_t(g_grownTo - g_grownFrom));
  // Only the grown part of the heap, which no one else maps or gives back while the process
  // runs; populating writes nothing a block handed out meanwhile holds (a page already there is
  // passed over). Once is enough: a later call finds the pages there.
  g_grownFrom = nullptr;
  unsigned threads = AheadThreads();
  std::thread([from, n, threads] { FaultInSpread(from, n, threads); }).detach();
#else
  (void)bytes;
#endif
}

bool CadHostHeap::MustFreeAll() {
#if defined(__SANITIZE_ADDRESS__) || defined(KTN_HOST_HEAP_SANITIZED)
  return true;
#else
  return false;
#endif
}
