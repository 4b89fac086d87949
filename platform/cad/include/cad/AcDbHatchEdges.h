#pragma once
// A boundary loop's edges packed in flat arrays of plain numbers: per edge its kind (with the
// arc's direction and the spline's flags) and where its numbers start, and the numbers of all
// edges one after another (a line's four, an arc's five or seven, a spline's counts, knots,
// points and weights). A loop of a million lines costs some forty bytes an edge, not an object
// each. Edges go in and come out as AcDbHatchEdge values; what an edge's kind does not use is
// not held (it comes out as the value's default).
#include "CadApi.h"
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>
#include "AcDbHatchEdge.h"

class KTN_CAD_API AcDbHatchEdges {
 public:
  AcDbHatchEdges() = default;
  AcDbHatchEdges(const std::vector<AcDbHatchEdge>& edges);  // NOLINT: stands where a vector stood
  AcDbHatchEdges& operator=(const std::vector<AcDbHatchEdge>& edges);

  size_t size() const { return m_kinds.size(); }
  bool empty() const { return m_kinds.empty(); }
  void clear();
  // Room for that many edges and numbers, so a loop read whole is held without spare.
  void reserve(size_t edges, size_t numbers);
  void push_back(const AcDbHatchEdge& e);
  // The edge as a value.
  AcDbHatchEdge operator[](size_t i) const;
  AcDbHatchEdge::Type typeAt(size_t i) const { return static_cast<AcDbHatchEdge::Type>(m_kinds[i] & kTypeMask); }
  // A line's ends without making its value: (x, y) of start, then of end.
  const double* lineAt(size_t i) const { return m_numbers.data() + m_first[i]; }
  std::vector<AcDbHatchEdge> toVector() const;
  operator std::vector<AcDbHatchEdge>() const { return toVector(); }  // NOLINT: as the vector it stands for
  bool operator==(const AcDbHatchEdges& o) const;
  bool operator!=(const AcDbHatchEdges& o) const { return !(*this == o); }
  // Bytes held, spare room included.
  size_t bytes() const;

  // Hands the edges out as values, one after another.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = AcDbHatchEdge;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = AcDbHatchEdge;
    const_iterator(const AcDbHatchEdges* edges, size_t i) : m_edges(edges), m_i(i) {}
    AcDbHatchEdge operator*() const { return (*m_edges)[m_i]; }
    const_iterator& operator++() {
      ++m_i;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
    bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

   private:
    const AcDbHatchEdges* m_edges;
    size_t m_i;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

 private:
  static constexpr uint8_t kTypeMask = 0x07, kCcw = 0x08, kRational = 0x10, kPeriodic = 0x20, kTangents = 0x40;
  std::vector<uint8_t> m_kinds;
  std::vector<uint64_t> m_first;
  std::vector<double> m_numbers;
};
