#pragma once
// A scope lock of the document that owns a database, as automation code takes it: locked for
// writing when made, released when it goes. The status tells whether the lock was taken.
#include "CadApi.h"
#include "AcApDocManager.h"

class KTN_CAD_API AcAxDocLock {
 public:
  // kCurDocSwitch also makes the locked document the current one for the lock's life.
  enum DocLockType { kNormal = 0, kCurDocSwitch = 1 };

  // The document of the working database.
  AcAxDocLock();
  AcAxDocLock(const AcDbObjectId& objectId, DocLockType type = kNormal);
  AcAxDocLock(AcDbDatabase* db, DocLockType type = kNormal);
  AcAxDocLock(const AcAxDocLock&) = delete;
  AcAxDocLock& operator=(const AcAxDocLock&) = delete;
  ~AcAxDocLock();

  // eOk when locked; eNoDocument when no document owns the database.
  Acad::ErrorStatus lockStatus() const { return m_status; }
  AcApDocument* document() const { return m_doc; }

 private:
  void lock(AcDbDatabase* db, DocLockType type);

  AcApDocument* m_doc = nullptr;
  AcApDocument* m_previous = nullptr;
  Acad::ErrorStatus m_status = Acad::eNoDocument;
};
