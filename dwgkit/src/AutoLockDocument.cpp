/*
 * Locks the current document for writing while the object lives; the destructor unlocks it only if
 * that lock succeeded.
 */
#include "AutoLockDocument.h"

AutoLockDocument::AutoLockDocument() {
  try {
    AcApDocManager* mgr = acDocManager;
    AcApDocument* doc = mgr ? mgr->curDocument() : nullptr;
    if (doc && mgr->lockDocument(doc, AcAp::kWrite, nullptr, nullptr, true) == Acad::eOk) m_pDoc = doc;
  } catch (...) {
    m_pDoc = nullptr;
  }
}

AutoLockDocument::~AutoLockDocument() {
  if (!m_pDoc) return;
  try {
    acDocManager->unlockDocument(m_pDoc);
  } catch (...) {
  }
}
