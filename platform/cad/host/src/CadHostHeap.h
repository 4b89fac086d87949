// The host program's heap, made ready before a drawing is read: a large drawing's hundreds of
// thousands of objects are allocated one by one, and a heap grown and given back in small steps
// pays a system call and fresh page faults for each step.
#pragma once

#include <cstddef>

class CadHostHeap {
 public:
  // The heap grows and is kept in steps of topPad bytes, its first such step backed by large
  // pages where the system offers them. The step is address space only until touched; it is
  // large enough that a drawing of a few hundred thousand entities, taken off by commands that
  // each build indexes and undo records of their own, is served from that first step (a step after it
  // is faulted in small pages, one fault and one address-cache entry per 4 KB). Does nothing under a sanitizer (whose allocator is its
  // own) or a C library without these settings. Call once, first thing in main.
  static void Prepare(size_t topPad = kTopPad);
  // Whether what the process allocated must all be freed before it ends: under a leak checker.
  // Otherwise memory the process holds to its end (a closed drawing's objects) may be left to
  // the system, which takes it back at once.
  static bool MustFreeAll();
  static constexpr size_t kTopPad = size_t(256) << 20;
};
