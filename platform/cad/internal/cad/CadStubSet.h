#pragma once
// A set of slots: no allocation per slot, for recording which objects a step of the undo record
// has kept already (a step may keep tens of thousands). A few slots are kept by address, one word
// per place. Once it holds kNumberedFrom, the slots of the drawing most of them belong to are kept
// by their `added` numbers instead, one bit each: a take-off's step then asks a table of some
// kilobytes rather than one of megabytes, and a closed step holds no more than that.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/CadApi.h"
#include "cad/AcDbStub.h"
#include "AcDbStub.h"

class AcDbDatabase;

class KTN_CAD_API CadStubSet {
 public:
  // Adds the slot; false when it was there already (or is null).
  bool insert(const AcDbStub* s);
  bool contains(const AcDbStub* s) const;
  size_t size() const { return m_size; }
  void clear();

  static constexpr size_t kNumberedFrom = 4096;

 private:
  // Whether the slot is kept by its number: one of the drawing's, added to it (a slot named by a
  // handle before its object came has no number yet; a number, once given, stays).
  bool numbered(const AcDbStub* s) const { return m_db && s->db == m_db && s->added != 0; }
  bool hashedContains(const AcDbStub* s) const;
  bool hashedInsert(const AcDbStub* s);
  size_t home(const AcDbStub* s) const;
  void grow();
  // From kNumberedFrom slots on: those of the drawing most belong to go to the bits.
  void number();

  std::vector<const AcDbStub*> m_places;  // a power of two of them, or none
  size_t m_hashed = 0;                    // slots kept by address
  std::vector<uint64_t> m_bits;           // by `added` number, once numbered
  const AcDbDatabase* m_db = nullptr;     // whose slots are numbered; null before
  size_t m_numberAt = kNumberedFrom;      // slots kept by address when numbering is tried next
  size_t m_size = 0;
};
