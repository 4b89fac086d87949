#include "TooltipMonitor.h"

CTooltipMonitor::CTooltipMonitor(AcApDocument* doc) : m_pDoc(doc) {
  if (m_pDoc) m_pDoc->inputPointManager()->addPointMonitor(this);
}

CTooltipMonitor::~CTooltipMonitor() {
  if (m_pDoc) m_pDoc->inputPointManager()->removePointMonitor(this);
}

Acad::ErrorStatus CTooltipMonitor::monitorInputPoint(const AcEdInputPoint&, AcEdInputPointMonitorResult&) {
  return Acad::eOk;
}
