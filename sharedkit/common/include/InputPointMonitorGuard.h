// Keeps a monitor in the current document's input point manager for one scope (one prompt).
#pragma once

#include <win/Platform.h>

#include "cad/AcEdInputPointMonitor.h"

class AcApDocument;

class AFX_EXT_CLASS CInputPointMonitorGuard {
 public:
  explicit CInputPointMonitorGuard(AcEdInputPointMonitor* monitor);
  ~CInputPointMonitorGuard();
  CInputPointMonitorGuard(const CInputPointMonitorGuard&) = delete;
  CInputPointMonitorGuard& operator=(const CInputPointMonitorGuard&) = delete;

 private:
  AcEdInputPointMonitor* m_pMonitor;
  AcApDocument* m_pDoc;  // where it was added
};
