// The hover tool tip of one document: an input-point monitor registered with that document for
// as long as the object lives.
#pragma once

#include <win/Platform.h>

#include "cad/AcApDocManager.h"
#include "cad/AcEdInputPointMonitor.h"

class AFX_EXT_CLASS CTooltipMonitor : public AcEdInputPointMonitor {
 public:
  explicit CTooltipMonitor(AcApDocument* doc);
  ~CTooltipMonitor() override;
  CTooltipMonitor(const CTooltipMonitor&) = delete;
  CTooltipMonitor& operator=(const CTooltipMonitor&) = delete;

  AcApDocument* Document() const { return m_pDoc; }
  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult& output) override;

 private:
  AcApDocument* m_pDoc;
};
