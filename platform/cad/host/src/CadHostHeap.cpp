#include "CadHostHeap.h"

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
  // The grown step's pages come as large pages when first written.
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  const uintptr_t from = ((uintptr_t)before + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (uintptr_t)after & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)step;
#endif
}

bool CadHostHeap::MustFreeAll() {
#if defined(__SANITIZE_ADDRESS__) || defined(KTN_HOST_HEAP_SANITIZED)
  return true;
#else
  return false;
#endif
}
