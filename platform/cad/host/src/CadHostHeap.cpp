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

void CadHostHeap::Prepare(size_t topPad) {
#ifdef KTN_HOST_HEAP
  if (mallopt(M_TOP_PAD, (int)topPad) != 1) return;
  // Blocks up to the step's size come from the heap too, not from mappings of their own whose
  // pages are each faulted in afresh (a drawing's tables and lists of ids run to megabytes).
  mallopt(M_MMAP_THRESHOLD, (int)topPad);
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

bool CadHostHeap::MustFreeAll() {
#if defined(__SANITIZE_ADDRESS__) || defined(KTN_HOST_HEAP_SANITIZED)
  return true;
#else
  return false;
#endif
}
