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

  // The line ends one after another from `from` (in the text, its end included) on, for a pass
  // that wants every line in order: each call to nextInTurn() gives the first '\n' past the one
  // it gave last (the first at or after from), null once there is none. Each 64 bytes are looked
  // at once, and each line end then costs a few instructions.
  void startTurns(const char* from) {
    m_turnStep = (size_t)(from - m_begin) / kBlock * kBlock;
    m_turnEnds = endsIn(m_begin + m_turnStep) & (~uint64_t(0) << (size_t)(from - m_begin - m_turnStep));
  }
  const char* nextInTurn() {
    const size_t size = (size_t)(m_end - m_begin);
    while (!m_turnEnds) {
      if (size - m_turnStep <= kBlock) return nullptr;
      m_turnStep += kBlock;
      m_turnEnds = endsIn(m_begin + m_turnStep);
    }
    const char* at = m_begin + m_turnStep + __builtin_ctzll(m_turnEnds);
    m_turnEnds &= m_turnEnds - 1;
    return at;
  }

 private:
  static constexpr size_t kBlock = 64;

  // The 64 bytes from m_begin that hold p, their line ends as bits.
  void load(const char* p) {
    m_block = m_begin + (size_t)(p - m_begin) / kBlock * kBlock;
    m_ends = endsIn(m_block);
  }

  // The line ends of the 64 bytes from block (a step from m_begin) as bits (bit k for byte k);
  // bytes past the end of the text are not read.
  uint64_t endsIn(const char* block) const {
    const size_t left = (size_t)(m_end - block);
    uint64_t ends = 0;
#if defined(__SSE2__)
    if (left >= kBlock) {
      const __m128i nl = _mm_set1_epi8('\n');
      for (int k = 0; k < 4; ++k) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
        uint32_t bits = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, nl));
        ends |= uint64_t(bits) << (16 * k);
      }
      return ends;
    }
#endif
    const size_t n = left < kBlock ? left : kBlock;
    for (size_t k = 0; k < n; ++k)
      if (block[k] == '\n') ends |= uint64_t(1) << k;
    return ends;
  }

  const char* m_begin;
  const char* m_end;
  const char* m_block = nullptr;  // the 64 bytes whose line ends m_ends holds (none yet)
  uint64_t m_ends = 0;
  // In turn: the step (bytes from m_begin) whose line ends not yet given m_turnEnds holds.
  size_t m_turnStep = 0;
  uint64_t m_turnEnds = 0;
};
