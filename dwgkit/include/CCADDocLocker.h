// The document of a database locked for a scope: made as a local object around work that
// changes a drawing. It tells whether the lock was taken.
#pragma once

#include <memory>

#include <win/Platform.h>

#include "cad/AcAxDocLock.h"

class AFX_EXT_CLASS CCADDocLocker {
 public:
  // The document of the working database, as the host's lock takes it by default.
  CCADDocLocker();
  CCADDocLocker(AcDbDatabase* db, AcAxDocLock::DocLockType type);
  // A null document stands for the document of the working database.
  CCADDocLocker(AcApDocument* doc, AcAxDocLock::DocLockType type);
  // One lock, one release: a locker is not copied.
  CCADDocLocker(const CCADDocLocker&) = delete;
  CCADDocLocker& operator=(const CCADDocLocker&) = delete;
  virtual ~CCADDocLocker();

  explicit operator bool() const;
  bool operator!() const;

 private:
  std::unique_ptr<AcAxDocLock> m_pLock;
};
