#pragma once
// A set of slots: one word per place and no allocation per slot, for recording which objects a
// step of the undo record has kept already (a step may keep thousands).
#include <cstddef>
#include <vector>

#include "cad/CadApi.h"
#include "cad/AcDbStub.h"
#include "AcDbStub.h"

class KTN_CAD_API CadStubSet {
 public:
  // Adds the slot; false when it was there already (or is null).
  bool insert(const AcDbStub* s);
  bool contains(const AcDbStub* s) const;
  size_t size() const { return m_size; }
  void clear() {
    m_places.clear();
    m_size = 0;
  }

 private:
  size_t home(const AcDbStub* s) const;
  void grow();

  std::vector<const AcDbStub*> m_places;  // a power of two of them, or none
  size_t m_size = 0;
};
