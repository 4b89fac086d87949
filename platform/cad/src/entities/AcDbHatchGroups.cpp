/*
 * Stores DXF groups in two parallel containers: one array holds a 16-bit code for each group, and
 * one string holds every value, each followed by a newline. append is the only way to add groups.
 * The first group that fails the check empties the store and makes every later append fail until
 * clear(), so a store holds either all the groups it was given or none. The iterator walks both
 * containers together, using an index into the codes and an offset into the text.
 */
#include "cad/AcDbHatchGroups.h"

#include <cstdint>
#include <cstring>

namespace {

// What a drawing holds as it stands: printable ASCII, and a code a group may have.
bool standsAsItIs(int code, std::string_view value) {
  if (code < INT16_MIN || code > INT16_MAX) return false;
  // If char is signed, a byte of 0x80 or above is negative and fails the first test; if it is
  // unsigned, the byte fails the second. Either way no value can contain the newline used as the
  // separator.
  for (char c : value)
    if (c < ' ' || c >= 0x7f) return false;
  return true;
}

}  // namespace

AcDbHatchGroups::AcDbHatchGroups(std::initializer_list<std::pair<int, std::string>> groups) {
  for (const auto& g : groups) append(g.first, g.second);
}

AcDbHatchGroups::AcDbHatchGroups(const std::vector<std::pair<int, std::string>>& groups) {
  for (const auto& g : groups) append(g.first, g.second);
}

void AcDbHatchGroups::clear() {
  m_codes.clear();
  m_text.clear();
  m_refused = false;
}

void AcDbHatchGroups::reserve(size_t groups, size_t textBytes) {
  m_codes.reserve(groups);
  m_text.reserve(textBytes);
}

bool AcDbHatchGroups::append(int code, std::string_view value) {
  if (m_refused) return false;
  if (!standsAsItIs(code, value)) {
    // Fresh empty containers replace the old ones, so a refused store keeps none of its earlier
    // groups.
    m_codes = std::vector<int16_t>();
    m_text = std::string();
    m_refused = true;
    return false;
  }
  m_codes.push_back(static_cast<int16_t>(code));
  m_text.append(value);
  m_text += '\n';
  return true;
}

AcDbHatchGroups::const_iterator::value_type AcDbHatchGroups::const_iterator::operator*() const {
  const std::string& t = m_groups->m_text;
  const char* b = t.data() + m_at;
  // Every stored value ends in a newline, so for an iterator on a group this search always finds
  // one, and the value is the text before it.
  const char* e = static_cast<const char*>(std::memchr(b, '\n', t.size() - m_at));
  return {m_groups->m_codes[m_i], std::string_view(b, e - b)};
}

AcDbHatchGroups::const_iterator& AcDbHatchGroups::const_iterator::operator++() {
  const std::string& t = m_groups->m_text;
  const char* b = t.data() + m_at;
  const char* e = static_cast<const char*>(std::memchr(b, '\n', t.size() - m_at));
  // The next group's text starts just past that newline.
  m_at = (size_t)(e - t.data()) + 1;
  ++m_i;
  return *this;
}
