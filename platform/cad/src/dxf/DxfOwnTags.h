#pragma once
// A record's own groups, in their order. A record rarely holds more than a few dozen: those
// are held in place, and only a longer one (a hatch, a spline, a polyline of many vertices)
// takes memory of its own, so reading a drawing's records costs no allocation each.
#include <algorithm>
#include <cstddef>
#include <memory>

#include "DxfTagBuffer.h"

class DxfOwnTags {
 public:
  static constexpr size_t kInPlace = 32;

  DxfOwnTags() = default;
  DxfOwnTags(const DxfOwnTags& o) { assign(o); }
  DxfOwnTags& operator=(const DxfOwnTags& o) {
    if (this != &o) {
      m_size = 0;
      assign(o);
    }
    return *this;
  }

  const DxfTag* data() const { return m_data; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const DxfTag& operator[](size_t i) const { return m_data[i]; }
  const DxfTag* begin() const { return m_data; }
  const DxfTag* end() const { return m_data + m_size; }

  void reserve(size_t n) {
    if (n <= m_capacity) return;
    std::unique_ptr<DxfTag[]> more(new DxfTag[n]);
    std::copy(m_data, m_data + m_size, more.get());
    m_heap = std::move(more);
    m_data = m_heap.get();
    m_capacity = n;
  }
  void push_back(const DxfTag& t) {
    if (m_size == m_capacity) reserve(m_capacity * 2);
    m_data[m_size++] = t;
  }

 private:
  void assign(const DxfOwnTags& o) {
    reserve(o.m_size);
    std::copy(o.m_data, o.m_data + o.m_size, m_data);
    m_size = o.m_size;
  }

  DxfTag m_inPlace[kInPlace];
  std::unique_ptr<DxfTag[]> m_heap;
  DxfTag* m_data = m_inPlace;
  size_t m_size = 0, m_capacity = kInPlace;
};
