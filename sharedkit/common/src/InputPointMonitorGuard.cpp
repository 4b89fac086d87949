#include "InputPointMonitorGuard.h"

#include "cad/AcApDocManager.h"

CInputPointMonitorGuard::CInputPointMonitorGuard(AcEdInputPointMonitor* monitor)
    : m_pMonitor(monitor), m_pDoc(acDocManager->curDocument()) {
  if (m_pDoc && m_pMonitor) m_pDoc->inputPointManager()->addPointMonitor(m_pMonitor);
}

CInputPointMonitorGuard::~CInputPointMonitorGuard() {
  if (!m_pDoc || !m_pMonitor) return;
  // Taken out of the document it went into, even when another one has become current since;
  // a document closed meanwhile took its monitors with it.
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; !it->done(); it->step())
    if (it->document() == m_pDoc) {
      m_pDoc->inputPointManager()->removePointMonitor(m_pMonitor);
      break;
    }
  delete it;
}
