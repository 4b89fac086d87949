#include "cad/CadFreshPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

#if defined(__SANITIZE_THREAD__)
#define KTN_FRESH_PAGES_BY_CALL 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KTN_FRESH_PAGES_BY_CALL 1
#endif
#endif

void CadFreshPages::writeAhead(uintptr_t from, uintptr_t to) {
  static const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
#ifdef KTN_FRESH_PAGES_BY_CALL
  // The race checker counts a write that adds nothing as a write: the pages are asked for in
  // one call instead.
  const uintptr_t first = from & ~(page - 1);
  if (to > first) madvise(reinterpret_cast<void*>(first), to - first, MADV_POPULATE_WRITE);
#else
  for (uintptr_t at = from & ~(page - 1); at < to; at += page)
    __atomic_fetch_add(reinterpret_cast<unsigned char*>(std::max(at, from)), 0, __ATOMIC_RELAXED);
#endif
}
