#pragma once
// The slots of a drawing's objects in the order they changed: each object opened for change,
// stored, given back by undo, or closed after a change is noted (again each time). What was worked
// out from the drawing at one position can be brought up to date by looking at the slots noted
// since, rather than at every object.
//
// Slots are kept only from the position someone asked to follow on (nothing is kept while a
// drawing is read, or for a drawing nobody follows), and only so many: when the log is full it
// starts again, and a position from before that can no longer be followed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/CadApi.h"
#include "cad/AcDbStub.h"

struct AcDbStub;

class KTN_CAD_API CadChangeLog {
 public:
  void note(AcDbStub* s) {
    if (!m_following) {
      ++m_dropped;
      return;
    }
    if (m_entries.size() == kMaxEntries) {
      m_dropped += m_entries.size();
      m_entries.clear();
    }
    m_entries.push_back(s);
  }
  // The position after the last entry.
  uint64_t position() const { return m_dropped + m_entries.size(); }
  // The entries from a position on (first, count): false when some were not kept.
  bool since(uint64_t from, AcDbStub* const*& first, size_t& count) const {
    if (from < m_dropped || from > position()) return false;
    first = m_entries.data() + (from - m_dropped);
    count = static_cast<size_t>(position() - from);
    return true;
  }
  // Slots are kept from this position on (one given before, or now); those before it go.
  void followFrom(uint64_t from) {
    if (from > position()) from = position();
    if (from > m_dropped) {
      m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<ptrdiff_t>(from - m_dropped));
      m_dropped = from;
    }
    m_following = true;
  }
  // Nothing before now can be followed any more (the drawing is emptied or read again), and
  // nothing is kept until someone asks again.
  void restart() {
    m_dropped += m_entries.size() + 1;
    m_entries.clear();
    m_following = false;
  }
  // How many entries are kept before the log starts again.
  static constexpr size_t kMaxEntries = size_t(1) << 16;

 private:
  std::vector<AcDbStub*> m_entries;
  uint64_t m_dropped = 0;
  bool m_following = false;
};
