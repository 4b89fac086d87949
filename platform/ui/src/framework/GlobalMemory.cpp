// Global memory blocks: what the clipboard is handed. A block stays where it is while locked
// and unlocked alike; a handle is its record.
#include <ui/GlobalMemory.h>

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

std::mutex& BlockLock() {
  static std::mutex m;
  return m;
}
std::set<Block*>& Blocks() {
  static auto* blocks = new std::set<Block*>;
  return *blocks;
}

Block* Find(HGLOBAL memory) {
  auto* b = static_cast<Block*>(memory);
  return Blocks().count(b) ? b : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  auto* b = new Block;
  b->bytes.assign(bytes ? bytes : 1, 0);  // zero-filled whatever the flags
  std::lock_guard g(BlockLock());
  Blocks().insert(b);
  return b;
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard g(BlockLock());
  Block* b = Find(memory);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard g(BlockLock());
  Block* b = Find(memory);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  std::lock_guard g(BlockLock());
  Block* b = Find(memory);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  std::lock_guard g(BlockLock());
  Block* b = Find(memory);
  if (!b) return memory;  // failure: the handle comes back
  Blocks().erase(b);
  delete b;
  return nullptr;
}
