#pragma once
// The groups of one drawing's text, in pages of their own: a reserve as large as the text could
// need costs address space only, and the pages of groups the reader has gone past are given
// back while the database grows (a large drawing's groups are never all held at once).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cad/CadApi.h"

struct DxfTag {
  int16_t code;
  uint16_t length;  // of the value, or kLongValue when it does not fit
  uint32_t offset;  // of the value's first byte in the text

  static constexpr uint16_t kLongValue = 0xFFFF;
};

class KTN_CAD_API DxfTagBuffer {
 public:
  DxfTagBuffer();
  ~DxfTagBuffer();
  DxfTagBuffer(const DxfTagBuffer&) = delete;
  DxfTagBuffer& operator=(const DxfTagBuffer&) = delete;

  // Room for n groups; what was held is dropped. False when the room cannot be had. With
  // largePages the room lies in large pages where the system offers them (one fault per 2 MB);
  // else in small pages, given back in small steps as the reader goes on.
  bool reserve(size_t n, bool largePages = true);
  void clear() {
    m_size = 0;
    m_released = 0;
    m_had = m_large ? m_capacity : 0;
  }
  // Within the room reserved. Room in small pages is had a run of pages ahead as the groups
  // reach it, in one call rather than a fault per page.
  void push_back(const DxfTag& t) {
    if (m_size == m_had) haveRun();
    m_data[m_size++] = t;
  }
  // The room reserved, for groups written in place; setSize(n) then takes the first n.
  DxfTag* writable() { return m_data; }
  void setSize(size_t n) { m_size = n; }
  // The groups are all written: the room past them is given back (in a reserve laid in large
  // pages, the part of the last one they fill in part is held no longer).
  void trimRoom();
  void shrink(size_t n) {
    if (n < m_size) m_size = n;
  }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const DxfTag& operator[](size_t i) const { return m_data[i]; }
  const DxfTag* data() const { return m_data; }
  // Groups before i are no longer read: their pages are given back (read again, they hold
  // zeros). Done in steps (of a large page, or of kSmallReleaseStep for room in small pages),
  // each costs a system call and a flush of the processors' page caches.
  static constexpr size_t kReleaseStep = size_t(2) << 20;
  static constexpr size_t kSmallReleaseStep = size_t(256) << 10;
  void releaseBefore(size_t i) { releaseBefore(i, m_size); }
  // As releaseBefore(i), while another thread still writes groups past the first `written` (of
  // which i is at most the count): nothing of the large page it writes in goes back.
  void releaseBefore(size_t i, size_t written);
  // Gives back the pages of room from `begin` that were read past: of the bytes from `given` (a
  // count from begin, already given back) to `reached`, whole large pages below `largeEnd` (where
  // the room's large pages end: an address on a large page's boundary, begin when none), and
  // small steps past it, the large pages' tail in small pages. Once the reader is past
  // largeEnd, the steps start there. Gives the new count.
  static size_t giveBackRead(uintptr_t begin, size_t given, size_t reached, uintptr_t largeEnd);
  // No group is read again: all the room's pages are given back at once, the large page the
  // groups end in among them (the reserve stays, for another text).
  void releaseAll();
  // Groups given back so far.
  size_t released() const { return m_released; }

  // While one lives, groups written one by one into room in large pages of kAheadFrom bytes or
  // more (a text of about 9 MB) have their pages cleared ahead of them by a thread of the
  // buffer's own, where another processor may run: the reader goes on where it would wait on
  // each fresh page. The thread has the two large pages past the one the last group it was told
  // of ends in, told each kAheadStep bytes of groups; it is gone when the Ahead is (what it had
  // past the groups goes with trimRoom). The room stays as it is while one lives.
  class KTN_CAD_API Ahead {
   public:
    explicit Ahead(DxfTagBuffer& buffer);
    ~Ahead();
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;
    // Whether a thread has the pages ahead.
    bool running() const { return m_buffer.m_ahead != nullptr; }

   private:
    DxfTagBuffer& m_buffer;
  };
  static constexpr size_t kAheadFrom = size_t(24) << 20;
  static constexpr size_t kAheadStep = size_t(1) << 20;
  // Where the pages of the room have been had up to, as a count of bytes from its start (for
  // the tests: the thread's work, or 0 when none runs).
  size_t aheadHad() const;

 private:
  static constexpr size_t kRunBytes = size_t(64) << 10;
  void haveRun();
  struct AheadThread;
  std::unique_ptr<AheadThread> m_ahead;

  DxfTag* m_data = nullptr;
  size_t m_size = 0, m_capacity = 0;
  size_t m_mapped = 0;    // bytes
  size_t m_released = 0;  // groups
  size_t m_had = 0;       // groups whose pages are had (the room's end in large pages)
  bool m_large = false;   // the room lies in large pages
};
