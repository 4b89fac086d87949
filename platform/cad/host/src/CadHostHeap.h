// The host program's heap, set before a drawing is read: a large drawing's hundreds of thousands
// of objects are allocated one by one, and a heap grown and given back in small steps pays a
// system call for each step. Nothing is touched ahead of use: a page comes when the heap first
// writes to it, so the memory the process holds follows the drawing it reads.
#pragma once

#include <cstddef>

class CadHostHeap {
 public:
  // The heap grows in steps of `step` bytes of address space, blocks up to that size come from
  // it rather than from mappings of their own, and its top is given back only past two steps.
  // The first step is grown at once and its pages, as the heap comes to them, are large pages
  // where the system offers them (one fault and one address-cache entry per 2 MB instead of per
  // 4 KB); grown, it is still address space only. Does nothing under a sanitizer (whose
  // allocator is its own) or a C library without these settings. Call once, first thing in main.
  static void Prepare(size_t step = kStep);
  // Whether what the process allocated must all be freed before it ends: under a leak checker.
  // Otherwise memory the process holds to its end (a closed drawing's objects) may be left to
  // the system, which takes it back at once.
  static bool MustFreeAll();
  static constexpr size_t kStep = size_t(256) << 20;
};
