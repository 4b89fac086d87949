#include "DxfTagBuffer.h"

#include "cad/CadFreshPages.h"

#include <sys/mman.h>
#include <win/Process.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {
size_t pageSize() {
  static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  return page;
}
}  // namespace

// The thread that has the room's pages ahead of the groups written: told the bytes written so
// far, it has the two large pages past the one they end in.
struct DxfTagBuffer::AheadThread {
  std::atomic<size_t> written{0};  // bytes of groups, as last told
  std::atomic<size_t> had{0};      // bytes of room had
  std::atomic<bool> stop{false};
  std::thread thread;

  void run(char* base, size_t mapped) {
    constexpr size_t kLarge = size_t(2) << 20;
    size_t had = 0, seen = 0;
    while (!stop.load(std::memory_order_acquire)) {
      seen = written.load(std::memory_order_acquire);
      // (the page the groups end in, and those before it, the reader writes itself)
      had = std::max(had, std::min((seen + kLarge - 1) & ~(kLarge - 1), mapped));
      const size_t to = std::min(((seen + kLarge - 1) & ~(kLarge - 1)) + 2 * kLarge, mapped);
      // (written to, not asked for in one call: see CadFreshPages)
      if (to > had) CadFreshPages::writeAhead((uintptr_t)base + had, (uintptr_t)base + to);
      had = std::max(had, to);
      this->had.store(had, std::memory_order_release);
      if (had >= mapped) return;
      written.wait(seen, std::memory_order_acquire);
    }
  }
};

DxfTagBuffer::Ahead::Ahead(DxfTagBuffer& buffer) : m_buffer(buffer) {
  if (buffer.m_ahead || !buffer.m_large || buffer.m_mapped < kAheadFrom || ktn::process::AllowedProcessors() < 2)
    return;
  auto ahead = std::make_unique<AheadThread>();
  ahead->written.store(buffer.m_size * sizeof(DxfTag), std::memory_order_relaxed);
  try {
    AheadThread* a = ahead.get();
    char* base = reinterpret_cast<char*>(buffer.m_data);
    const size_t mapped = buffer.m_mapped;
    ahead->thread = std::thread([a, base, mapped] { a->run(base, mapped); });
  } catch (const std::system_error&) {
    return;  // no thread: the pages come as the groups are written
  }
  buffer.m_ahead = std::move(ahead);
  // The next group written tells the thread where the groups are.
  buffer.m_had = buffer.m_size;
}

DxfTagBuffer::Ahead::~Ahead() {
  if (!m_buffer.m_ahead) return;
  AheadThread& a = *m_buffer.m_ahead;
  a.stop.store(true, std::memory_order_release);
  a.written.fetch_add(1, std::memory_order_release);
  a.written.notify_one();
  a.thread.join();
  m_buffer.m_ahead.reset();
  m_buffer.m_had = m_buffer.m_capacity;
}

size_t DxfTagBuffer::aheadHad() const { return m_ahead ? m_ahead->had.load(std::memory_order_acquire) : 0; }

DxfTagBuffer::DxfTagBuffer() = default;

DxfTagBuffer::~DxfTagBuffer() {
  if (m_data) munmap(m_data, m_mapped);
}

bool DxfTagBuffer::reserve(size_t n, bool largePages) {
  clear();
  size_t bytes = (n * sizeof(DxfTag) + pageSize() - 1) / pageSize() * pageSize();
  if (bytes == 0) bytes = pageSize();
  if (m_data && bytes <= m_mapped && largePages == m_large) {
    // Pages given back read as zeros; the groups are written again before they are read.
    m_capacity = m_mapped / sizeof(DxfTag);
    return true;
  }
  if (m_data) munmap(m_data, m_mapped);
  m_data = nullptr;
  m_mapped = m_capacity = 0;
  // A large drawing's groups fill megabytes in order: in large pages where the system offers
  // them, a fault per 2 MB rather than per page, from the first group on (the reserve starts on
  // a large page's boundary; the room before it is given back).
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  const bool large = largePages && bytes >= kLarge;
  // Pages of the reserve never written are never touched: they cost address space only.
  const size_t asked = large ? bytes + kLarge : bytes;
  void* p = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  if (large) {
    uintptr_t at = (uintptr_t)p, from = (at + kLarge - 1) & ~(kLarge - 1);
    if (from > at) munmap(p, from - at);
    if (from + bytes < at + asked) munmap(reinterpret_cast<void*>(from + bytes), at + asked - (from + bytes));
    p = reinterpret_cast<void*>(from);
    madvise(p, bytes, MADV_HUGEPAGE);
  }
  m_data = static_cast<DxfTag*>(p);
  m_large = large;
  m_mapped = bytes;
  m_capacity = bytes / sizeof(DxfTag);
  m_had = m_large ? m_capacity : 0;
  return n <= m_capacity;
}

void DxfTagBuffer::haveRun() {
  if (m_ahead) {
    m_ahead->written.store(m_size * sizeof(DxfTag), std::memory_order_release);
    m_ahead->written.notify_one();
    m_had = std::min(m_capacity, m_size + kAheadStep / sizeof(DxfTag));
    return;
  }
  const size_t to = std::min(m_capacity, m_had + kRunBytes / sizeof(DxfTag));
  // (a kernel without the call leaves the pages to come as they are written)
  if (to > m_had) madvise(m_data + m_had, (to - m_had) * sizeof(DxfTag), MADV_POPULATE_WRITE);
  m_had = to;
}

void DxfTagBuffer::trimRoom() {
  if (!m_data) return;
  const uintptr_t base = (uintptr_t)m_data;
  const uintptr_t from = (base + m_size * sizeof(DxfTag) + pageSize() - 1) & ~(pageSize() - 1);
  if (from < base + m_mapped) madvise(reinterpret_cast<void*>(from), base + m_mapped - from, MADV_DONTNEED);
}

void DxfTagBuffer::releaseBefore(size_t i, size_t written) {
  if (i > written) i = written;
  // Room in large pages goes back in whole large pages: giving back part of one splits it,
  // which costs more than the page held a little longer (and the rest of it is then reached
  // page by page). The groups' last large page, trimmed to them, is split already: it goes back
  // in small steps, as room in small pages does. (While groups are still written, that page is
  // the one they are written in: it stays.)
  const uintptr_t base = (uintptr_t)m_data;
  const uintptr_t largeEnd = m_large ? base + ((written * sizeof(DxfTag)) & ~(kReleaseStep - 1)) : base;
  m_released = giveBackRead(base, m_released * sizeof(DxfTag), i * sizeof(DxfTag), largeEnd) / sizeof(DxfTag);
}

size_t DxfTagBuffer::giveBackRead(uintptr_t begin, size_t given, size_t reached, uintptr_t largeEnd) {
  uintptr_t at = begin + given;
  const uintptr_t until = begin + reached;
  // One call per step at least: each costs a system call and a flush of the processors' page
  // caches.
  auto giveBack = [&](uintptr_t from, uintptr_t end, uintptr_t step) {
    from = (from + step - 1) & ~(step - 1);
    const uintptr_t to = end & ~(step - 1);
    if (to < from + step) return;
    madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    at = to;
  };
  if (at < largeEnd) {
    giveBack(at, std::min(until, largeEnd), kReleaseStep);
    if (until < largeEnd) return at - begin;
  }
  // (what lies before largeEnd and was not a whole large page stays to the end)
  giveBack(std::max(at, largeEnd), until, kSmallReleaseStep);
  return at - begin;
}

void DxfTagBuffer::releaseAll() {
  if (!m_data) return;
  madvise(m_data, m_mapped, MADV_DONTNEED);
  m_released = m_size;
}
