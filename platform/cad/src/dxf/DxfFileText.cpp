#include "DxfFileText.h"

#include <sys/mman.h>
#include <unistd.h>
#include <win/Process.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>

namespace {
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

// Reads the file's bytes [from, to) to the same place of text: how many it got before the file
// ended (fewer when it ended sooner than it did), or -1 when it cannot be read.
long long readPart(int fd, char* text, size_t from, size_t to) {
  size_t got = from;
  while (got < to) {
    ssize_t n = ::pread(fd, text + got, to - got, (off_t)got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;  // the file ends sooner than it did
    got += (size_t)n;
  }
  return (long long)(got - from);
}
}  // namespace

DxfFileText::~DxfFileText() { drop(); }

void DxfFileText::drop() {
  if (m_region) munmap(m_region, m_regionBytes);
  m_text = nullptr;
  m_size = 0;
  m_region = nullptr;
  m_regionBytes = 0;
  m_mapped = false;
}

bool DxfFileText::map(int fd, size_t size, bool populate) {
  void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (populate ? MAP_POPULATE : 0), fd, 0);
  if (p == MAP_FAILED) return false;
  m_region = p;
  m_regionBytes = size;
  m_text = static_cast<const char*>(p);
  m_size = size;
  m_mapped = true;
  return true;
}

bool DxfFileText::open(int fd, size_t size, size_t mostCopied) {
  drop();
  if (size == 0) return true;
  if (size > mostCopied) return map(fd, size, true);
  // A text of two large pages or more gets room from a large page's start on, so that it fills
  // whole large pages from its first byte; a smaller one takes small pages.
  const bool large = size >= kLargePagesFrom;
  const size_t align = large ? kLargePage : 1;
  const size_t regionBytes = large ? ((size + kLargePage - 1) & ~(kLargePage - 1)) + kLargePage : size;
  // Small pages, all of which the text fills, are had in one call rather than a fault each.
  void* p = mmap(nullptr, regionBytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | (large ? 0 : MAP_POPULATE), -1, 0);
  if (p == MAP_FAILED) return false;
  m_region = p;
  m_regionBytes = regionBytes;
  char* text = reinterpret_cast<char*>(((uintptr_t)p + align - 1) & ~(align - 1));
  // Only the large pages the text fills whole: the part of one it would fill in part is left to
  // small pages, as large pages are cleared and held whole.
  if (large) madvise(text, size & ~(kLargePage - 1), MADV_HUGEPAGE);
  // A text of large pages, where another processor may run: its second half read by a thread of
  // its own meanwhile, so that the fresh pages the copy fills are had two at a time.
  const size_t half = large ? (size / 2) & ~(kLargePage - 1) : 0;
  long long second = 0;
  std::thread other;
  if (half >= kLargePage && ktn::process::AllowedProcessors() >= 2) {
    try {
      other = std::thread([&] { second = readPart(fd, text, half, size); });
    } catch (const std::system_error&) {
    }
  }
  const bool split = other.joinable();
  const long long first = readPart(fd, text, 0, split ? half : size);
  if (split) other.join();
  if (first < 0 || second < 0) {
    drop();
    return false;
  }
  // (a file cut short within the first half ends there)
  const size_t got = split && (size_t)first == half ? half + (size_t)second : (size_t)first;
  m_text = text;
  m_size = got;
  return true;
}
