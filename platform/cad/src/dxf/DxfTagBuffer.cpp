#include "DxfTagBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {
size_t pageSize() {
  static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  return page;
}
}  // namespace

DxfTagBuffer::~DxfTagBuffer() {
  if (m_data) munmap(m_data, m_mapped);
}

bool DxfTagBuffer::reserve(size_t n) {
  clear();
  size_t bytes = (n * sizeof(DxfTag) + pageSize() - 1) / pageSize() * pageSize();
  if (bytes == 0) bytes = pageSize();
  if (m_data && bytes <= m_mapped) {
    // Pages given back read as zeros; the groups are written again before they are read.
    m_capacity = m_mapped / sizeof(DxfTag);
    return true;
  }
  if (m_data) munmap(m_data, m_mapped);
  m_data = nullptr;
  m_mapped = m_capacity = 0;
  // Pages of the reserve never written are never touched: they cost address space only.
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  // A large drawing's groups fill megabytes in order: in large pages where the system offers
  // them, a fault per 2 MB rather than per page.
  if (bytes >= (size_t(2) << 20)) madvise(p, bytes, MADV_HUGEPAGE);
  m_data = static_cast<DxfTag*>(p);
  m_mapped = bytes;
  m_capacity = bytes / sizeof(DxfTag);
  return n <= m_capacity;
}

void DxfTagBuffer::releaseBefore(size_t i) {
  if (i > m_size) i = m_size;
  // In whole large pages: giving back part of one splits it, which costs more than the page
  // held a little longer (and the rest of it is then reached page by page).
  constexpr uintptr_t kLarge = uintptr_t(2) << 20;
  uintptr_t base = (uintptr_t)m_data;
  uintptr_t from = (base + m_released * sizeof(DxfTag) + kLarge - 1) & ~(kLarge - 1);
  uintptr_t to = (base + i * sizeof(DxfTag)) & ~(kLarge - 1);
  if (to < from + kReleaseStep) return;
  madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  m_released = (to - base) / sizeof(DxfTag);
}
