// Memory for what a large document is read into and what is kept of it: blocks cut one after
// another from runs of 2 MB that the system may back with large pages, so that the many small
// blocks of a large catalogue take a page fault and a page to clear each 2 MB rather than each
// 4 KB. A run goes back to the system once every block cut from it is freed and its arena has
// moved past it (or is gone), so blocks may outlive their arena and be freed on any thread.
//
// An arena cuts blocks for the thread that made it only (on another it gives nullptr). What lives
// together should come from one arena:
// a run stays while any of its blocks does. Where no arena can serve (a build with the address
// checker, whose own allocator must see every block; or no memory), Allocate gives
// nullptr and the caller allocates as usual.
#pragma once
#include "CoreApi.h"

#include <cstddef>
#include <cstdint>
#include <thread>

class KTN_CORE_API CLargePageArena {
 public:
  // The size and alignment of a run; a block larger than a quarter of it gets a run of its own
  // (a multiple of this size).
  static constexpr size_t kRun = size_t(2) << 20;

  CLargePageArena() = default;
  ~CLargePageArena();
  CLargePageArena(const CLargePageArena&) = delete;
  CLargePageArena& operator=(const CLargePageArena&) = delete;

  // A block of at least `bytes`, aligned to 16; nullptr when the arena cannot serve (on a thread
  // not its own among other reasons).
  void* Allocate(size_t bytes);
  // Frees a block Allocate gave, of this arena or any other, on any thread.
  static void Free(void* block);
  // Whether arenas serve at all in this build.
  static bool Serves();
  // The runs of all arenas that are still held (for tests).
  static size_t RunsHeld();

 private:
  struct Run;
  static Run* MapRun(size_t length);
  static void Drop(Run* run);

  std::thread::id m_owner = std::this_thread::get_id();
  Run* m_run = nullptr;  // the run blocks are cut from, held by the arena
  uintptr_t m_next = 0;
  uintptr_t m_end = 0;
};
