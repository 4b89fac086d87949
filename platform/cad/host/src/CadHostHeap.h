// The host program's heap, set before a drawing is read: a large drawing's hundreds of thousands
// of objects are allocated one by one, and a heap grown and given back in small steps pays a
// system call for each step. Nothing is touched ahead of use: a page comes when the heap first
// writes to it, or with the run of pages an allocation reaches, so the memory the process holds
// follows the drawing it reads.
#pragma once

#include <cstddef>
#include <cstdint>

class CadHostHeap {
 public:
  // The heap grows in steps of `step` bytes of address space, blocks up to that size come from
  // it rather than from mappings of their own, and its top is given back only past two steps.
  // The first step is grown at once; grown, it is still address space only. Its first kSmallHead
  // bytes (to the next large page's boundary) stay in small pages: a small drawing's heap is then
  // held to within two runs of what it uses, where a large page would hold up to 2 MB it never
  // uses. An allocation that reaches past the pages had so far has them, to the end of its run
  // and one run more, in one call rather than a fault each. Past the head, pages are large pages
  // where the system offers them (one fault and one address-cache entry per 2 MB instead of per
  // 4 KB), as a large drawing fills them. Where the process may run on two processors or more,
  // a thread of the heap's own has them ahead of the highest block allocated once the heap spans
  // kAheadFrom, by an eighth of what it spans up to kAhead: the program goes on while fresh
  // pages are cleared, where it would wait for each, and holds past what it uses no more than a
  // small part of it. The thread holds nothing until it is first called. Does nothing under a sanitizer (whose allocator is its
  // own) or a C library without these settings. Call once, first thing in main.
  static void Prepare(size_t step = kStep);
  // Before a drawing file of fileBytes is read: a file as large as the small head or larger makes
  // objects that fill it and more, and the rest of the head (from the first large page past the
  // pages had so far) comes in large pages as the large part does. A small page costs a fault,
  // or a call and a first write, each (on a virtual machine the write alone leaves the guest),
  // 512 times per large page; the head would be held whole anyway. A smaller file changes nothing.
  static void ExpectDrawing(unsigned long long fileBytes);
  // Whether what the process allocated must all be freed before it ends: under a leak checker.
  // Otherwise memory the process holds to its end (a closed drawing's objects) may be left to
  // the system, which takes it back at once.
  static bool MustFreeAll();
  // Whether Prepare sets the heap at all (not under a sanitizer, and with this C library).
  static bool Settable();
  static constexpr size_t kStep = size_t(256) << 20;
  // Enough for the objects of a drawing of ten thousand entities or of a few thousand blocks
  // (about 8 MB for 2,500 blocks): a heap that ends a little way into a large page holds all
  // 2 MB of it, most of what such a drawing's heap would hold beyond its objects.
  static constexpr size_t kSmallHead = size_t(8) << 20;
  static constexpr size_t kRun = size_t(64) << 10;
  // (a sixteenth, up to 4 MB, left the program clearing a fresh large page itself every few
  // megabytes while the thread woke: it now has two to four ahead)
  static constexpr size_t kAhead = size_t(8) << 20;
  static constexpr size_t kAheadShare = 8;
  static constexpr size_t kAheadFrom = size_t(32) << 20;

  // The small head once prepared (empty before, or when there is none): its bounds and how far
  // its pages have been had.
  struct Head {
    uintptr_t from = 0, end = 0, had = 0;
  };
  static Head SmallHead();
  // The large part whose pages the heap's thread has ahead (empty when there is no such thread):
  // its bounds and how far its pages have been had.
  static Head LargeAhead();
};
