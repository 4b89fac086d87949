#include "DxfTags.h"

#include <charconv>

bool DxfTags::read(std::string_view text, std::wstring& error) {
  m_text = text;
  m_tags.clear();
  size_t pos = 0, n = text.size();
  if (n > 0xFFFFFFF0u) {
    error = L"DXF 文件太大";
    return false;
  }
  size_t lines = 0;
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + n - p))); ++p)
    ++lines;
  m_tags.reserve(lines / 2 + 1);
  auto line = [&](std::string_view& out) -> bool {
    if (pos >= n) return false;
    size_t e = text.find('\n', pos);
    if (e == std::string_view::npos) e = n;
    size_t end = e;
    if (end > pos && text[end - 1] == '\r') --end;
    out = text.substr(pos, end - pos);
    pos = e + 1;
    return true;
  };
  std::string_view c, v;
  while (line(c)) {
    if (!line(v)) break;
    size_t b = c.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
      error = L"DXF 文件格式错误：组码为空";
      return false;
    }
    c = c.substr(b);
    while (!c.empty() && (c.back() == ' ' || c.back() == '\t')) c.remove_suffix(1);
    int code = 0;
    auto r = std::from_chars(c.data(), c.data() + c.size(), code);
    if (r.ec != std::errc() || r.ptr != c.data() + c.size()) {
      error = L"DXF 文件格式错误：无效的组码";
      return false;
    }
    m_tags.push_back({code, (uint32_t)(v.data() - text.data())});
    if (code == 0 && v == "EOF") break;
  }
  return true;
}
