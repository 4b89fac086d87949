/*
 * Holds a write lock on the document that owns a database for as long as the object lives. The
 * constructors find the document, may make it current, and lock it. The destructor unlocks it and
 * restores the earlier current document.
 */
#include "cad/AcAxDocLock.h"

#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObject.h"

AcAxDocLock::AcAxDocLock() { lock(acdbHostApplicationServices()->workingDatabase(), kNormal); }

AcAxDocLock::AcAxDocLock(const AcDbObjectId& objectId, DocLockType type) {
  // An invalid id gives no database, so m_status becomes eNoDocument.
  lock(objectId.isValid() ? objectId.database() : nullptr, type);
}

AcAxDocLock::AcAxDocLock(AcDbDatabase* db, DocLockType type) { lock(db, type); }

// Every type locks for writing, and kCurDocSwitch also switches the current document. m_doc is set
// only when the lock succeeds, so the destructor unlocks only what this object locked.
void AcAxDocLock::lock(AcDbDatabase* db, DocLockType type) {
  AcApDocument* doc = db ? acDocManager->document(db) : nullptr;
  if (!doc) {
    m_status = Acad::eNoDocument;
    return;
  }
  if (type == kCurDocSwitch && acDocManager->curDocument() != doc) {
    m_previous = acDocManager->curDocument();
    acDocManager->setCurDocument(doc);
  }
  m_status = acDocManager->lockDocument(doc, AcAp::kWrite);
  if (m_status == Acad::eOk) m_doc = doc;
}

AcAxDocLock::~AcAxDocLock() {
  // The document may have been closed meanwhile; the manager refuses it then.
  if (m_doc) acDocManager->unlockDocument(m_doc);
  // The earlier document is restored only while the manager still holds it.
  if (m_previous && acDocManager->document(m_previous->database())) acDocManager->setCurDocument(m_previous);
}
