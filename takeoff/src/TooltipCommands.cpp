// The hover tool tip switch of the current document.
#include <memory>

#include "TakeoffCommands.h"
#include "TooltipDocData.h"
#include "cad/AcEd.h"

namespace TakeoffCommands {

void SwitchTooltip() {
  AcApDocument* doc = acDocManager->curDocument();
  if (!doc) return;
  CTooltipDocData& data = TooltipDocData().docData(doc);
  if (data.m_pMonitor) {
    data.m_pMonitor.reset();
    acutPrintf(L"\n属性浮示已关闭.");
  } else {
    data.m_pMonitor = std::make_unique<CTooltipMonitor>(doc);
    acutPrintf(L"\n属性浮示已打开.");
  }
}

}  // namespace TakeoffCommands
