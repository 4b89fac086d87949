/*
 * Holds its own copy of the ids and a position; start and step move the position, done() reports
 * it past the end, and the getters read the id or open the record there.
 */
#pragma once
// Walks the records of a symbol table, passing over erased ones when asked.
#include "CadApi.h"
#include <vector>
#include "AcDbObject.h"

class KTN_CAD_API AcDbSymbolTableIterator {
 public:
  AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipDeleted);
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const { return m_pos >= m_ids.size(); }
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  template <class R>
  Acad::ErrorStatus getRecord(R*& rec, AcDb::OpenMode mode, bool openErased = false) const {
    // rec is cleared first, so past the end it is null beside eInvalidIndex.
    rec = nullptr;
    if (done()) return Acad::eInvalidIndex;
    return acdbOpenObject(rec, m_ids[m_pos], mode, openErased);
  }

 private:
  void skip();
  std::vector<AcDbObjectId> m_ids;
  size_t m_pos = 0;
  bool m_skip = true;
};
