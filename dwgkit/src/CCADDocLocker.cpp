/*
 * Wraps an AcAxDocLock that it owns for its lifetime; both operators test whether the lock's
 * status is eOk.
 */
#include "CCADDocLocker.h"

#include "cad/AcDbHostApplicationServices.h"

CCADDocLocker::CCADDocLocker() : m_pLock(std::make_unique<AcAxDocLock>()) {}

CCADDocLocker::CCADDocLocker(AcDbDatabase* db, AcAxDocLock::DocLockType type)
    : m_pLock(std::make_unique<AcAxDocLock>(db, type)) {}

// A null document means the working database.
CCADDocLocker::CCADDocLocker(AcApDocument* doc, AcAxDocLock::DocLockType type)
    : m_pLock(std::make_unique<AcAxDocLock>(doc ? doc->database() : acdbHostApplicationServices()->workingDatabase(),
                                            type)) {}

CCADDocLocker::~CCADDocLocker() = default;

CCADDocLocker::operator bool() const { return m_pLock->lockStatus() == Acad::eOk; }

bool CCADDocLocker::operator!() const { return m_pLock->lockStatus() != Acad::eOk; }
