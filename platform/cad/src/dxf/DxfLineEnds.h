#pragma once
// The line ends of a text, found going forward: what memchr(p, '\n', end - p) answers, for a
// reader that asks for each line's end in turn. A drawing's lines are mostly a few bytes long,
// and a call to memchr per line costs more than its search; here the text is looked at 64
// bytes at a time, the places of all their line ends kept as the bits of one word, and each
// question after the first in those 64 bytes answered from that word.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class DxfLineEnds {
 public:
  DxfLineEnds(const char* begin, const char* end) : m_begin(begin), m_end(end) {}

  // The first '\n' in [p, end), or null. p lies in the text (end included); asked in order,
  // each 64 bytes are looked at once.
  const char* next(const char* p) {
    while (p < m_end) {
      if (!m_block || p < m_block || p - m_block >= (ptrdiff_t)kBlock) load(p);
      uint64_t ends = m_ends & (~uint64_t(0) << (p - m_block));
      if (ends) return m_block + __builtin_ctzll(ends);
      if (m_end - m_block <= (ptrdiff_t)kBlock) break;
      p = m_block + kBlock;
    }
    return nullptr;
  }

 private:
  static constexpr size_t kBlock = 64;

  // The 64 bytes from m_begin that hold p, their line ends as bits (bit k for byte k); bytes
  // past the end of the text are not read.
  void load(const char* p) {
    m_block = m_begin + (size_t)(p - m_begin) / kBlock * kBlock;
    const size_t left = (size_t)(m_end - m_block);
    m_ends = 0;
#if defined(__SSE2__)
    if (left >= kBlock) {
      const __m128i nl = _mm_set1_epi8('\n');
      for (int k = 0; k < 4; ++k) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_block + 16 * k));
        uint32_t bits = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, nl));
        m_ends |= uint64_t(bits) << (16 * k);
      }
      return;
    }
#endif
    const size_t n = left < kBlock ? left : kBlock;
    for (size_t k = 0; k < n; ++k)
      if (m_block[k] == '\n') m_ends |= uint64_t(1) << k;
  }

  const char* m_begin;
  const char* m_end;
  const char* m_block = nullptr;  // the 64 bytes whose line ends m_ends holds (none yet)
  uint64_t m_ends = 0;
};
