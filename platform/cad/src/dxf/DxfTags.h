#pragma once
// The groups of a DXF text: each its code and where its value lies in the text, kept small
// (a drawing holds millions of them). The text must outlive the groups.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

struct DxfTag {
  int32_t code;
  uint32_t offset;  // of the value's first byte in the text
};

class DxfTags {
 public:
  // Cuts the text into groups up to "0 EOF"; false, with the reason, when a code is not a number.
  bool read(std::string_view text, std::wstring& error);

  size_t size() const { return m_tags.size(); }
  const DxfTag& operator[](size_t i) const { return m_tags[i]; }
  const DxfTag* data() const { return m_tags.data(); }
  int code(size_t i) const { return m_tags[i].code; }
  std::string_view value(size_t i) const { return valueOf(m_tags[i]); }
  // The value runs to the end of its line.
  std::string_view valueOf(const DxfTag& t) const {
    const char* b = m_text.data() + t.offset;
    const char* end = m_text.data() + m_text.size();
    const char* e = static_cast<const char*>(std::memchr(b, '\n', end - b));
    if (!e) e = end;
    if (e > b && e[-1] == '\r') --e;
    return std::string_view(b, e - b);
  }
  // Group i is "0 <type>".
  bool isStart(size_t i, std::string_view type) const {
    return i < m_tags.size() && m_tags[i].code == 0 && value(i) == type;
  }

 private:
  std::string_view m_text;
  std::vector<DxfTag> m_tags;
};
