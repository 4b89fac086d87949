// Cuts the engine's byte stream into its messages: JSON texts, each ended by
// a NUL byte. A text that is not a JSON object is counted and dropped; a
// message longer than the limit is dropped whole.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace ktn::web {

class DevToolsMessageReader {
 public:
  explicit DevToolsMessageReader(size_t maxMessage = 256u << 20) : m_max(maxMessage) {}

  // The messages that the bytes complete, in order.
  std::vector<nlohmann::json> Feed(const char* data, size_t size);
  size_t Dropped() const { return m_dropped; }

 private:
  std::string m_partial;
  bool m_skipping = false;  // the message in progress grew past the limit
  size_t m_max;
  size_t m_dropped = 0;
};

}  // namespace ktn::web
