#include "XmlParserPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <pugixml.hpp>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Parser pages from this size on are had in one call.
constexpr size_t kHadWholeFrom = size_t(16) << 10;
// Blocks from this size on are mappings of their own, fresh each time.
constexpr size_t kOwnMappingFrom = size_t(128) << 10;

// Has the whole small pages of a block just allocated when it is fresh memory: past the highest
// block this thread had so (the heap grows upwards), or a mapping of its own. (A kernel without
// the call leaves the pages to come as they are written.)
void HaveFresh(void* block, size_t size) {
  // How far this thread has had its heap's pages.
  static thread_local uintptr_t t_had = 0;
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t at = reinterpret_cast<uintptr_t>(block);
  const uintptr_t end = at + size;
  const bool ownMapping = size >= kOwnMappingFrom;
  if (!ownMapping && end <= t_had) return;
  const uintptr_t from = (std::max(at, ownMapping ? uintptr_t(0) : t_had) + page - 1) & ~(page - 1);
  const uintptr_t to = end & ~(page - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  if (!ownMapping) t_had = end;
}

void* AllocatePage(size_t size) {
  void* p = std::malloc(size);
  if (p && size >= kHadWholeFrom) HaveFresh(p, size);
  return p;
}

void FreePage(void* p) { std::free(p); }

}  // namespace

void XmlParserPages::Install() {
  static const bool installed = (pugi::set_memory_management_functions(AllocatePage, FreePage), true);
  (void)installed;
}
