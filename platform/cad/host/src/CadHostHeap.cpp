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
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

#include "cad/CadFreshPages.h"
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
// bounds are 0 and no block lies within. (The end may be drawn back once, before a large drawing
// is read, while other threads allocate: hence atomic.)
uintptr_t g_headFrom = 0;
std::atomic<uintptr_t> g_headEnd{0};
std::atomic<uintptr_t> g_headHad{0};

// Has the head's pages from the block's first page (or from where they were had, if further on)
// to the end of the run it ends in and one run more. (A kernel without the call leaves the pages
// to come as they are written.)
__attribute__((noinline)) void HaveHead(uintptr_t at, uintptr_t end, uintptr_t had) {
  static const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  constexpr uintptr_t run = CadHostHeap::kRun;
  const uintptr_t from = std::max(had, at & ~(page - 1));
  const uintptr_t to = std::min(((end + run - 1) & ~(run - 1)) + run, g_headEnd.load(std::memory_order_relaxed));
  if (to <= from) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  // (another thread may have had further pages meanwhile: the mark only moves on)
  while (had < to && !g_headHad.compare_exchange_weak(had, to, std::memory_order_relaxed)) {
  }
}

// The large part: [g_largeFrom, g_largeEnd), its pages had ahead up to g_largeHad by a thread of
// its own (where the process may run on two processors or more). A block that ends past
// g_largeCall (first kAheadFrom into the heap, then some way short of g_largeHad) moves
// g_largeFront on and calls the thread. Before
// Prepare, without the thread, and once it has had the whole part, the mark is past every address.
uintptr_t g_largeFrom = 0, g_largeEnd = 0;
std::atomic<uintptr_t> g_largeHad{0};
std::atomic<uintptr_t> g_largeCall{UINTPTR_MAX};
std::atomic<uintptr_t> g_largeFront{0};

constexpr uintptr_t kLarge = uintptr_t(2) << 20;

// How far ahead of the front the thread has pages: a share (an eighth) of what the heap spans up
// to the front, up to CadHostHeap::kAhead, so that what it holds past what it uses stays a small
// part of it. (It is first called when the heap spans CadHostHeap::kAheadFrom: an eighth is two
// large pages.)
uintptr_t AheadOf(uintptr_t front) {
  return std::min((front - g_headFrom) / CadHostHeap::kAheadShare, uintptr_t(CadHostHeap::kAhead));
}

// The thread: waits until it is called, then has the large pages from where it left off to the
// distance ahead of the front, and sets the next mark halfway back from the end of them.
void* HaveLargeAhead(void*) {
  uintptr_t had = g_largeFrom, front = g_largeFrom;
  for (;;) {
    g_largeFront.wait(front, std::memory_order_acquire);
    for (;;) {
      front = g_largeFront.load(std::memory_order_seq_cst);
      const uintptr_t ahead = AheadOf(front);
      const uintptr_t to = std::min((front + ahead + kLarge - 1) & ~(kLarge - 1), g_largeEnd);
      // (the page the front is in, and those before it, the program writes itself)
      had = std::max(had, std::min((front + kLarge - 1) & ~(kLarge - 1), g_largeEnd));
      // (written to rather than asked for in one call: see CadFreshPages; the mark moves on
      // with each large page)
      for (uintptr_t at = had; at < to; at += kLarge) {
        CadFreshPages::writeAhead(at, std::min(at + kLarge, to));
        g_largeHad.store(std::min(at + kLarge, to), std::memory_order_relaxed);
      }
      had = std::max(had, to);
      if (had >= g_largeEnd) {
        g_largeCall.store(UINTPTR_MAX, std::memory_order_relaxed);
        return nullptr;
      }
      g_largeCall.store(had - ahead / 2, std::memory_order_seq_cst);
      // (a block that passed the mark meanwhile moved the front: seen here, or by the wait,
      // which returns at once when the front is no longer the one read)
      if (g_largeFront.load(std::memory_order_seq_cst) == front) break;
    }
  }
}

__attribute__((noinline)) void CallLargeAhead(uintptr_t end) {
  uintptr_t front = g_largeFront.load(std::memory_order_relaxed);
  while (end > front && !g_largeFront.compare_exchange_weak(front, end, std::memory_order_release)) {
  }
  if (end > front) g_largeFront.notify_one();
}

inline void FollowHead(const void* block, size_t bytes) {
  const uintptr_t at = (uintptr_t)block;
  if (at - g_headFrom >= g_headEnd.load(std::memory_order_relaxed) - g_headFrom) {  // outside the head, or none
    if (at + bytes > g_largeCall.load(std::memory_order_relaxed) && at < g_largeEnd) CallLargeAhead(at + bytes);
    return;
  }
  const uintptr_t had = g_headHad.load(std::memory_order_relaxed);
  if (at + bytes > had) HaveHead(at, at + bytes, had);
}

// A process made by fork has no such thread: its blocks call nothing.
void ForgetLargeAhead() { g_largeCall.store(UINTPTR_MAX, std::memory_order_relaxed); }

// Whether the process may run on two processors or more.
bool TwoProcessorsOrMore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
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
  const uintptr_t from = ((uintptr_t)before + kSmallHead + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (uintptr_t)after & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  // The head starts where the heap does: the blocks just freed, and what was left of the heap
  // before it grew, are given out first.
  const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
  g_headFrom = (uintptr_t)after - mallinfo2().arena;
  g_headHad.store(g_headFrom & ~(page - 1), std::memory_order_relaxed);
  g_headEnd.store(std::min(from, (uintptr_t)after), std::memory_order_relaxed);
  // With a processor to spare, the large part's pages are had ahead of the blocks, by a thread
  // first called by the first block that reaches kAheadFrom into the heap.
  if (to > from && TwoProcessorsOrMore()) {
    g_largeFrom = from;
    g_largeEnd = to;
    g_largeHad.store(from, std::memory_order_relaxed);
    g_largeFront.store(from, std::memory_order_relaxed);
    pthread_attr_t attr;
    pthread_t thread;
    if (pthread_attr_init(&attr) == 0) {
      pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
      pthread_attr_setstacksize(&attr, size_t(64) << 10);
      if (pthread_create(&thread, &attr, HaveLargeAhead, nullptr) == 0) {
        pthread_setname_np(thread, "heap ahead");
        pthread_atfork(nullptr, nullptr, ForgetLargeAhead);
        g_largeCall.store(std::max(from, g_headFrom + kAheadFrom), std::memory_order_release);
      }
      pthread_attr_destroy(&attr);
    }
  }
#else
  (void)step;
#endif
}

void CadHostHeap::ExpectDrawing(unsigned long long fileBytes) {
#ifdef KTN_HOST_HEAP
  const uintptr_t end = g_headEnd.load(std::memory_order_relaxed);
  if (fileBytes < kSmallHead || end <= g_headFrom) return;
  // From the first large page past the pages had so far: the blocks before it keep their small
  // pages, and no large page holds both.
  const uintptr_t from = std::min((g_headHad.load(std::memory_order_relaxed) + kLarge - 1) & ~(kLarge - 1), end);
  if (from >= end) return;
  if (madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE) != 0) return;
  g_headEnd.store(from, std::memory_order_relaxed);
#else
  (void)fileBytes;
#endif
}

CadHostHeap::Head CadHostHeap::LargeAhead() {
#ifdef KTN_HOST_HEAP
  return {g_largeFrom, g_largeEnd, g_largeHad.load(std::memory_order_relaxed)};
#else
  return {};
#endif
}

CadHostHeap::Head CadHostHeap::SmallHead() {
#ifdef KTN_HOST_HEAP
  return {g_headFrom, g_headEnd.load(std::memory_order_relaxed), g_headHad.load(std::memory_order_relaxed)};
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
