#pragma once
// The slots of one database, in the order they were made, in runs of many slots each: slots made
// one after another lie one after another in memory, so that a walk over a space's entities (a
// selection, a scan of the drawing) reads their slots in order rather than one here and one
// there among the objects. A slot never moves. Before a drawing is read, the slots it will need
// can be asked for in one run.
#include <cstddef>
#include <memory>
#include <vector>

#include "cad/CadApi.h"

struct AcDbStub;

class KTN_CAD_API CadStubStore {
 public:
  CadStubStore() = default;
  CadStubStore(const CadStubStore&) = delete;
  CadStubStore& operator=(const CadStubStore&) = delete;

  // A new slot, as made (all fields at their defaults), after the others.
  AcDbStub& emplace_back();
  size_t size() const { return m_size; }
  // Drops every slot (what they own is the caller's to free first).
  void clear();
  // The next n slots made lie in one run (past what the current run has room for).
  void reserve(size_t n);
  // f(slot) for each slot in the order made.
  template <class F>
  void forEach(F f) const {
    for (const Run& r : m_runs)
      for (size_t i = 0; i < r.used; ++i) f(&r.slots[i]);
  }

  // The room of the first run made without a reserve, and the largest such run.
  static constexpr size_t kFirstRun = 32;
  static constexpr size_t kLargestRun = 8192;
  // A larger run's pages come as its slots reach them, this many slots at a time in one call
  // rather than a fault each: what the run holds follows the slots made, not the room reserved.
  static constexpr size_t kHadSlots = 1024;

 private:
  struct Free {
    void operator()(AcDbStub* p) const;
  };
  struct Run {
    std::unique_ptr<AcDbStub[], Free> slots;
    size_t used = 0, room = 0;
    size_t had = 0;  // slots whose pages have been had
  };
  void addRun(size_t room);
  static void haveSlots(Run& r);

  std::vector<Run> m_runs;
  size_t m_size = 0;
};
