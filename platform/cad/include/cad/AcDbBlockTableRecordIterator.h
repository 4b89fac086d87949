/*
 * Declares a cursor over its own copy of a block's entity ids; a position at or past the end of
 * that list means done.
 */
#pragma once
// Walks the entities of a block, passing over erased ones when asked.
#include "CadApi.h"
#include <vector>
#include "AcDbObjectId.h"

class AcDbEntity;

class KTN_CAD_API AcDbBlockTableRecordIterator {
 public:
  AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids, bool skipDeleted);
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const { return m_pos >= m_ids.size(); }
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& ent, AcDb::OpenMode mode, bool openErased = false) const;

 private:
  void skip();
  std::vector<AcDbObjectId> m_ids;
  size_t m_pos = 0;
  // Whether erased entities are passed over, as chosen at construction; start and step also take
  // the choice.
  bool m_skip = true;
};
