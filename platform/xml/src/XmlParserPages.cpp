#include "XmlParserPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <pugixml.hpp>

#include <win/LargePageArena.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Parser pages from this size on are had in one call.
constexpr size_t kHadWholeFrom = size_t(16) << 10;
// Blocks from this size on may be mappings of their own, fresh each time they are allocated, or
// heap memory used before.
constexpr size_t kLargeFrom = size_t(128) << 10;

void Have(uintptr_t from, uintptr_t to) {
  // (a kernel without the call leaves the pages to come as they are written)
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

// The arena this thread's parser pages are cut from, if any.
thread_local CLargePageArena* t_arena = nullptr;

// Each block starts with a word saying where it came from (an arena or the heap), in room that
// keeps the parser's part aligned as the heap's blocks are.
constexpr size_t kTag = 16;
constexpr uintptr_t kFromHeap = 0;
constexpr uintptr_t kFromArena = 1;

void* Tagged(void* block, uintptr_t from) {
  *static_cast<uintptr_t*>(block) = from;
  return static_cast<char*>(block) + kTag;
}

void* AllocatePage(size_t size) {
  if (size > SIZE_MAX - kTag) return nullptr;
  if (t_arena && size >= kHadWholeFrom)
    if (void* block = t_arena->Allocate(size + kTag)) return Tagged(block, kFromArena);
  void* block = std::malloc(size + kTag);
  if (block == nullptr) return nullptr;
  if (size >= kHadWholeFrom) XmlParserPages::HaveIfFresh(block, size + kTag);
  return Tagged(block, kFromHeap);
}

void FreePage(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kTag;
  if (*static_cast<uintptr_t*>(block) == kFromArena)
    CLargePageArena::Free(block);
  else
    std::free(block);
}

}  // namespace

void XmlParserPages::HaveIfFresh(void* block, size_t size) {
  // How far this thread has had its heap's pages.
  static thread_local uintptr_t t_had = 0;
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t at = reinterpret_cast<uintptr_t>(block);
  const uintptr_t end = at + size;
  if (size >= kLargeFrom) {
    // Whether its last whole page is there already.
    const uintptr_t last = (end & ~(page - 1)) - page;
    unsigned char there = 0;
    if (last >= at && ::mincore(reinterpret_cast<void*>(last), page, &there) == 0 && (there & 1) == 0)
      Have((at + page - 1) & ~(page - 1), end & ~(page - 1));
    return;
  }
  if (end <= t_had) return;
  Have((std::max(at, t_had) + page - 1) & ~(page - 1), end & ~(page - 1));
  t_had = end;
}

CLargePageArena* XmlParserPages::CutFrom(CLargePageArena* arena) {
  CLargePageArena* const before = t_arena;
  t_arena = arena;
  return before;
}

void XmlParserPages::Install() {
  static const bool installed = (pugi::set_memory_management_functions(AllocatePage, FreePage), true);
  (void)installed;
}

namespace {
// Set as the library loads, before any document is made: a block must be freed by the functions
// that allocated it.
[[maybe_unused]] const bool g_installedOnLoad = (XmlParserPages::Install(), true);
}  // namespace
