#include "cad/AcDbBlockTableRecordIterator.h"

#include "cad/AcDbEntity.h"
#include "cad/AcDbStub.h"

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids, bool skipDeleted)
    : m_ids(std::move(ids)), m_skip(skipDeleted) {
  skip();
}
void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
  m_skip = skipDeleted;
  m_pos = atBeginning ? 0 : m_ids.size();
  skip();
}
void AcDbBlockTableRecordIterator::step(bool, bool skipDeleted) {
  m_skip = skipDeleted;
  if (m_pos < m_ids.size()) ++m_pos;
  // The entities live apart from each other in memory: the slots and the objects a few entities
  // on are asked for now, so that a walk over a large space does not wait on memory for each.
  const size_t n = m_ids.size();
  if (m_pos + 16 < n) __builtin_prefetch(m_ids[m_pos + 16].stub());
  if (m_pos + 8 < n)
    if (const AcDbStub* ahead = m_ids[m_pos + 8].stub(); ahead && ahead->object) __builtin_prefetch(ahead->object);
  skip();
}
void AcDbBlockTableRecordIterator::skip() {
  while (m_skip && m_pos < m_ids.size() && (m_ids[m_pos].isErased() || !m_ids[m_pos].isValid())) ++m_pos;
}
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
  if (done()) return Acad::eInvalidIndex;
  id = m_ids[m_pos];
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& ent, AcDb::OpenMode mode,
                                                          bool openErased) const {
  ent = nullptr;
  if (done()) return Acad::eInvalidIndex;
  return acdbOpenAcDbEntity(ent, m_ids[m_pos], mode, openErased);
}
