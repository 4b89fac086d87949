#pragma once
// What an input-point monitor gives back besides its status: text for the cursor's tool tip.
#include "CadApi.h"
#include <string>
#include "AdsCodes.h"

class KTN_CAD_API AcEdInputPointMonitorResult {
 public:
  void setAdditionalTooltipString(const ACHAR* s) { m_tooltip = s ? s : L""; }
  const ACHAR* additionalTooltipString() const { return m_tooltip.c_str(); }
  void setAppendToTooltipStr(bool b) { m_append = b; }
  bool appendToTooltipStr() const { return m_append; }

 private:
  std::wstring m_tooltip;
  bool m_append = false;
};
