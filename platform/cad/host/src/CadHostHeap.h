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
  // is faulted in small pages, one fault and one address-cache entry per 4 KB). Does nothing under a sanitizer (whose
  // allocator is its own) or a C library without these settings. Call once, first thing in main.
  static void Prepare(size_t topPad = kTopPad);
  // Faults in, on threads of its own (AheadThreads), the first `bytes` of the part of the heap Prepare grew,
  // so that the program does not wait for fresh pages to be cleared as it fills them (on some
  // machines, a virtual one most of all, a first-touched page costs far more than its use).
  // Called once the work ahead is known (the drawing's file size times kHeldPerFileByte); does
  // nothing for less than kLeastAhead, when Prepare did nothing, or after the first call.
  static void FaultInAhead(size_t bytes);
  // Makes the pages of [from, from + bytes) present and written, as a write to each would, but
  // keeping what they hold, also while the program writes to them; the range must stay mapped
  // meanwhile. False where this is not done (under a sanitizer, or another C library).
  static bool FaultIn(void* from, size_t bytes);
  // FaultIn of [from, from + bytes) by `threads` threads at once, each taking every threads-th
  // 2 MB step of it, so that all go from the low end up; returns when all are done. Clearing
  // fresh pages is most of the cost, and on a virtual machine it runs well in parallel.
  static bool FaultInSpread(void* from, size_t bytes, unsigned threads);
  // How many threads FaultInAhead uses on this machine: all cores but one, at most
  // kMostAheadThreads, at least one.
  static unsigned AheadThreads();
  // Whether what the process allocated must all be freed before it ends: under a leak checker.
  // Otherwise memory the process holds to its end (a closed drawing's objects) may be left to
  // the system, which takes it back at once.
  static bool MustFreeAll();
  static constexpr size_t kTopPad = size_t(256) << 20;
  // Memory a drawing read and worked on (take-off with its indexes, labels and undo records)
  // holds per byte of its file, roughly.
  static constexpr size_t kHeldPerFileByte = 16;
  static constexpr size_t kLeastAhead = size_t(16) << 20;
  static constexpr unsigned kMostAheadThreads = 4;
};
