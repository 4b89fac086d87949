#include "ElevationRecorderPanel.h"

#include <cwchar>

void CElevationRecorderPanel::Show(bool bShow) {
  m_bShown = bShow;
  if (bShow) ++m_nShown;
}

double CElevationRecorderPanel::GetElevation() const {
  // The C run time's conversion, as the panel's box is read: no number gives 0.
  return std::wcstod(m_strText.GetString(), nullptr);
}

void CElevationRecorderPanel::Reset() {
  m_strText = L"2800";
  m_bShown = false;
  m_nShown = 0;
}

namespace ElevationPanel {
CElevationRecorderPanel& Recorder() {
  static CElevationRecorderPanel recorder;
  return recorder;
}
}  // namespace ElevationPanel
