/*
 * Records the ids of entities modified or erased in one watched database; Watch swaps the database
 * and clears the record. The first change after a clear calls m_onFirstChange once.
 */
#include "CompCheckWatcher.h"

#include "cad/AcDbEntity.h"

CCompCheckWatcher::~CCompCheckWatcher() { Watch(nullptr); }

void CCompCheckWatcher::Watch(AcDbDatabase* pDb) {
  if (m_pDb) m_pDb->removeReactor(this);
  m_pDb = pDb;
  m_changed.clear();
  if (m_pDb) m_pDb->addReactor(this);
}

void CCompCheckWatcher::objectModified(const AcDbDatabase*, const AcDbObject* obj) { Heard(obj); }

void CCompCheckWatcher::objectErased(const AcDbDatabase*, const AcDbObject* obj, bool) { Heard(obj); }

void CCompCheckWatcher::Heard(const AcDbObject* obj) {
  if (!obj || !AcDbEntity::cast(obj)) return;
  const bool first = m_changed.empty();
  m_changed.insert(obj->objectId());
  if (first && m_onFirstChange) m_onFirstChange();
}

// The database is going away, so the pointer is dropped and Watch never calls removeReactor on it
// later.
void CCompCheckWatcher::goodbye(const AcDbDatabase* db) {
  if (db == m_pDb) m_pDb = nullptr;
}
