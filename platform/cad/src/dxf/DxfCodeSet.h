#pragma once
// The group codes a kind's reader interprets: what it does not is kept with the object and
// written back as it came. A point is named by its x code; its y and z codes come with it.
#include <bitset>
#include <initializer_list>

#include "DxfCode.h"

class DxfCodeSet {
 public:
  DxfCodeSet(std::initializer_list<int> codes, std::initializer_list<int> points = {}) {
    for (int c : codes) m_bits.set(c);
    for (int c : points) {
      m_bits.set(c);
      m_bits.set(c + DxfCode::kY);
      m_bits.set(c + DxfCode::kZ);
    }
  }
  bool has(int code) const { return code >= 0 && code < kSize && m_bits[code]; }

 private:
  static constexpr int kSize = 1072;
  std::bitset<kSize> m_bits;
};
