/*
 * Splits a byte stream into NUL-ended JSON objects, keeping an unfinished message in m_partial
 * between calls. Bytes of an oversized message are skipped until its NUL, which counts it as one
 * dropped message.
 */
#include "DevToolsMessageReader.h"

#include <cstring>

namespace ktn::web {

std::vector<nlohmann::json> DevToolsMessageReader::Feed(const char* data, size_t size) {
  std::vector<nlohmann::json> out;
  while (size > 0) {
    const char* end = static_cast<const char*>(std::memchr(data, '\0', size));
    size_t take = end ? static_cast<size_t>(end - data) : size;
    if (!m_skipping) {
      // Crossing the limit discards what has been collected so far.
      if (m_partial.size() + take > m_max) {
        m_skipping = true;
        m_partial.clear();
      } else {
        m_partial.append(data, take);
      }
    }
    if (!end) break;
    if (m_skipping) {
      ++m_dropped;
      m_skipping = false;
    } else {
      nlohmann::json message = nlohmann::json::parse(m_partial, nullptr, false);
      if (message.is_object())
        out.push_back(std::move(message));
      else
        ++m_dropped;
    }
    m_partial.clear();
    data += take + 1;
    size -= take + 1;
  }
  return out;
}

}  // namespace ktn::web
