#pragma once
// The records of one symbol table by the hash of their names folded as the host compares them
// (ASCII letters without case): a look-up hashes the name asked for and compares it with the
// few records under that hash, however many records the table holds. Kept by the table beside
// its list of record ids and brought up to date from it: the records added to the end of the
// list since the last look-up are hashed then, a record that takes another name tells the table,
// and a table copied (undo keeping its earlier state) starts without an index and builds one at
// its first look-up.
#include "cad/CadApi.h"
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "cad/AcDbObjectId.h"

class KTN_CAD_API CadSymbolNameIndex {
 public:
  // The positions in `ids` of the records whose folded names hash as `name`'s, in the list's
  // order (after the records added since the last call are hashed); null when there are none.
  // The caller compares the names: different names may share a hash.
  const std::vector<uint32_t>* candidates(const std::vector<AcDbObjectId>& ids, std::wstring_view name);
  // The record `id` of `ids` was named `before` and is now named `after`: it moves to the new
  // name's hash. A record not hashed yet is hashed under its name of then.
  void renamed(const std::vector<AcDbObjectId>& ids, AcDbObjectId id, std::wstring_view before,
               std::wstring_view after);
  // The hash of the name folded: ASCII letters taken as capitals, every other character as it is.
  static uint64_t hashOf(std::wstring_view name);
  // What the indexes of this process have done so far (for tests that the work per look-up
  // does not grow with the table): records hashed, and names compared with one looked up.
  static uint64_t recordsHashed();
  static uint64_t namesCompared();
  // Called by the table for each name it compares with one looked up.
  static void noteCompared();

 private:
  // Hashes the records appended to `ids` since, and those whose objects had not come yet.
  void catchUp(const std::vector<AcDbObjectId>& ids);
  // Hashes the record at `position` under its name now; false when it has no object yet.
  bool hash(const std::vector<AcDbObjectId>& ids, uint32_t position);
  static void insertInOrder(std::vector<uint32_t>& positions, uint32_t position);
  std::unordered_map<uint64_t, std::vector<uint32_t>> m_byHash;
  // Positions whose slot had no object when they were reached (a record named by its handle
  // before it came): hashed once the object is there.
  std::vector<uint32_t> m_waiting;
  size_t m_counted = 0;  // the records of the list reached so far
};
