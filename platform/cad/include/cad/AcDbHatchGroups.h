#pragma once
// A boundary loop's groups as the drawing held them, packed: the codes in one array, the values
// one after another in one text, each ended by a line break. Only groups that can stand in a
// drawing as they are go in (a value of printable ASCII, on its one line): one that cannot drops
// them all, and the loop is then written from what was made of it.
#include "CadApi.h"
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KTN_CAD_API AcDbHatchGroups {
 public:
  AcDbHatchGroups() = default;
  AcDbHatchGroups(std::initializer_list<std::pair<int, std::string>> groups);
  AcDbHatchGroups(const std::vector<std::pair<int, std::string>>& groups);  // NOLINT: stands where a vector stood

  size_t size() const { return m_codes.size(); }
  bool empty() const { return m_codes.empty(); }
  void clear();
  void reserve(size_t groups, size_t textBytes);
  // Adds a group; false, with every group dropped and any added after it refused until the
  // next clear(), when the value cannot stand in a drawing as it is.
  bool append(int code, std::string_view value);
  void push_back(const std::pair<int, std::string>& g) { append(g.first, g.second); }
  bool operator==(const AcDbHatchGroups& o) const { return m_codes == o.m_codes && m_text == o.m_text; }
  bool operator!=(const AcDbHatchGroups& o) const { return !(*this == o); }
  size_t bytes() const { return m_codes.capacity() * sizeof(int16_t) + m_text.capacity(); }

  // Hands the groups out as (code, value), the value a view into the text held.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::pair<int, std::string_view>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;
    const_iterator(const AcDbHatchGroups* groups, size_t i, size_t at) : m_groups(groups), m_i(i), m_at(at) {}
    value_type operator*() const;
    const_iterator& operator++();
    bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
    bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

   private:
    const AcDbHatchGroups* m_groups;
    size_t m_i, m_at;
  };
  const_iterator begin() const { return const_iterator(this, 0, 0); }
  const_iterator end() const { return const_iterator(this, size(), m_text.size()); }

 private:
  std::vector<int16_t> m_codes;
  std::string m_text;
  bool m_refused = false;
};
