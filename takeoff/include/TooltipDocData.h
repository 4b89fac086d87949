// The take-off's data of one document: its hover tool tip monitor, null while the tool tip is
// off. The module keeps one per document in its per-document data manager.
#pragma once

#include <memory>

#include <win/Platform.h>

#include "TooltipDataManager.h"
#include "TooltipMonitor.h"

class AFX_EXT_CLASS CTooltipDocData {
 public:
  CTooltipDocData() = default;
  virtual ~CTooltipDocData();
  CTooltipDocData(const CTooltipDocData&) = delete;
  CTooltipDocData& operator=(const CTooltipDocData&) = delete;

  std::unique_ptr<CTooltipMonitor> m_pMonitor;
};

// The module's per-document data.
AFX_EXT_CLASS CTooltipDataManager<CTooltipDocData>& TooltipDocData();
