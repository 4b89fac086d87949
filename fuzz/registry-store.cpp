// The registry store's hive file: the input is a hive file's text. What it
// reads is written back and read again: the second writing must be the
// first (a value read back byte for byte, a key by its path), and the tree
// it gives is walked key by key.
#include "FuzzSupport.h"

#include "RegistryHive.h"

#include <string>

namespace {
size_t Walk(const ktn::RegistryNode& node, int depth) {
  size_t values = node.values.size();
  if (depth > 64) return values;
  for (const auto& [folded, child] : node.children) {
    if (ktn::RegistryHive::Fold(child->name) != folded) std::abort();
    values += Walk(*child, depth + 1);
  }
  return values;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Bytes(data, size));
  ktn::RegistryNode first;
  ktn::RegistryHive::Parse(text, first);
  Walk(first, 0);
  const std::string written = ktn::RegistryHive::Format(first);
  ktn::RegistryNode second;
  ktn::RegistryHive::Parse(written, second);
  if (ktn::RegistryHive::Format(second) != written) std::abort();
  return 0;
}
