#pragma once
// Numbers kept by object slot (or any other address), looked up by open addressing in one flat
// table: for sets of tens of thousands of entities asked after one by one, where a node per
// member would cost an allocation each and a wait on memory for each step of the lookup.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "cad/CadApi.h"

class KTN_CAD_API CadStubIndex {
 public:
  static constexpr std::uint32_t npos = 0xffffffffu;

  // The number kept for the key, or npos.
  std::uint32_t find(const void* key) const;
  bool contains(const void* key) const { return find(key) != npos; }
  // Keeps value for the key unless it has one already: the number kept for it, and whether
  // it was added.
  std::pair<std::uint32_t, bool> insert(const void* key, std::uint32_t value);
  // Forgets the key; false when it was not there.
  bool erase(const void* key);
  // Forgets every key. The room stays for a table used about as fully again (filling it anew
  // costs less than asking the system for fresh memory each time); a table mostly empty is let go.
  void clear();
  // Room for this many keys without growing.
  void reserve(size_t count);
  size_t size() const { return m_size; }

 private:
  struct Slot {
    const void* key = nullptr;
    std::uint32_t value = 0;
  };
  size_t slotOf(const void* key) const;
  void grow(size_t slots);

  std::vector<Slot> m_slots;  // a power of two long, at most half full; a null key is free
  size_t m_size = 0;
};
