/*
 * Walks a copy of a table's record ids, taken when the iterator is made, moving forward one
 * position at a time. When skipping is on, erased or invalid ids are passed over after each move.
 * getRecordId fails with eInvalidIndex once the iterator is done.
 */
#include "cad/AcDbSymbolTableIterator.h"

AcDbSymbolTableIterator::AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipDeleted)
    : m_ids(std::move(ids)), m_skip(skipDeleted) {
  // The first id may itself be erased, so the position moves on before any read.
  skip();
}
void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
  m_skip = skipDeleted;
  m_pos = atBeginning ? 0 : m_ids.size();
  skip();
}
void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
  m_skip = skipDeleted;
  if (m_pos < m_ids.size()) ++m_pos;
  skip();
}
void AcDbSymbolTableIterator::skip() {
  while (m_skip && m_pos < m_ids.size() && (m_ids[m_pos].isErased() || !m_ids[m_pos].isValid())) ++m_pos;
}
Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  if (done()) return Acad::eInvalidIndex;
  id = m_ids[m_pos];
  return Acad::eOk;
}
