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

#include <atomic>
#endif

#ifdef KTN_HOST_HEAP
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// The C library's own allocation functions, which the program's below hand on to.
extern "C" {
void* __libc_malloc(size_t bytes);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t bytes);
}

namespace {
// The small head: [g_headFrom, g_headEnd), its pages had up to g_headHad. Before Prepare both
// bounds are 0 and no block lies within.
uintptr_t g_headFrom = 0, g_headEnd = 0;
std::atomic<uintptr_t> g_headHad{0};

// Has the head's pages from the block's first page (or from where they were had, if further on)
// to the end of the run it ends in and one run more. (A kernel without the call leaves the pages
// to come as they are written.)
__attribute__((noinline)) void HaveHead(uintptr_t at, uintptr_t end, uintptr_t had) {
  static const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  constexpr uintptr_t run = CadHostHeap::kRun;
  const uintptr_t from = std::max(had, at & ~(page - 1));
  const uintptr_t to = std::min(((end + run - 1) & ~(run - 1)) + run, g_headEnd);
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  // (another thread may have had further pages meanwhile: the mark only moves on)
  while (had < to && !g_headHad.compare_exchange_weak(had, to, std::memory_order_relaxed)) {
  }
}

inline void FollowHead(const void* block, size_t bytes) {
  const uintptr_t at = (uintptr_t)block;
  if (at - g_headFrom >= g_headEnd - g_headFrom) return;  // outside the head, or none
  const uintptr_t had = g_headHad.load(std::memory_order_relaxed);
  if (at + bytes > had) HaveHead(at, at + bytes, had);
}
}  // namespace

// The program's allocation functions, which every library of the process calls (operator new
// among them): the C library's, followed in the small head.
extern "C" {
void* malloc(size_t bytes) {
  void* p = __libc_malloc(bytes);
  if (p) FollowHead(p, bytes);
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  if (p) FollowHead(p, count * size);
  return p;
}
void* realloc(void* block, size_t bytes) {
  void* p = __libc_realloc(block, bytes);
  if (p) FollowHead(p, bytes);
  return p;
}
}
#endif

void CadHostHeap::Prepare(size_t step) {
#ifdef KTN_HOST_HEAP
  if (mallopt(M_TOP_PAD, (int)step) != 1) return;
  // A drawing's tables and lists of ids run to megabytes: from the heap, not from mappings
  // made and unmade for each.
  mallopt(M_MMAP_THRESHOLD, (int)step);
  // What is freed while a drawing is worked on is soon allocated again.
  mallopt(M_TRIM_THRESHOLD, (int)(2 * step));
  // Grow the heap now, by blocks small enough to come from it, until it has grown once; the
  // blocks go back to it at once. Only the blocks' headers are written.
  char* before = static_cast<char*>(sbrk(0));
  std::vector<void*> blocks;
  blocks.reserve(64);
  for (int i = 0; i < 64 && static_cast<char*>(sbrk(0)) == before; ++i)
    if (void* p = std::malloc(size_t(32) << 10)) blocks.push_back(p);
  char* after = static_cast<char*>(sbrk(0));
  for (void* p : blocks) std::free(p);
  if (after <= before) return;
  // Past the small head, the grown step's pages come as large pages when first written.
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  const uintptr_t from = ((uintptr_t)before + kSmallHead + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (uintptr_t)after & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  // The head starts where the heap does: the blocks just freed, and what was left of the heap
  // before it grew, are given out first.
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  g_headFrom = (uintptr_t)after - mallinfo2().arena;
  g_headHad.store(g_headFrom & ~(page - 1), std::memory_order_relaxed);
  g_headEnd = std::min(from, (uintptr_t)after);
#else
  (void)step;
#endif
}

CadHostHeap::Head CadHostHeap::SmallHead() {
#ifdef KTN_HOST_HEAP
  return {g_headFrom, g_headEnd, g_headHad.load(std::memory_order_relaxed)};
#else
  return {};
#endif
}

bool CadHostHeap::Settable() {
#ifdef KTN_HOST_HEAP
  return true;
#else
  return false;
#endif
}

bool CadHostHeap::MustFreeAll() {
#if defined(__SANITIZE_ADDRESS__) || defined(KTN_HOST_HEAP_SANITIZED)
  return true;
#else
  return false;
#endif
}
