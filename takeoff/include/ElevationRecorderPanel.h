// The stand-in of the elevation panel: the text of its elevation box, set from outside and read
// as the panel reads it, and whether it is shown.
#pragma once

#include "ElevationPanel.h"

class AFX_EXT_CLASS CElevationRecorderPanel : public IElevationPanel {
 public:
  CElevationRecorderPanel() = default;
  ~CElevationRecorderPanel() override = default;

  void Show(bool bShow) override;
  double GetElevation() const override;

  void SetText(const CString& text) { m_strText = text; }
  const CString& GetText() const { return m_strText; }
  bool IsShown() const { return m_bShown; }
  // How often the panel was shown.
  int ShowCount() const { return m_nShown; }
  // Back to "2800", hidden, never shown.
  void Reset();

 private:
  CString m_strText = L"2800";
  bool m_bShown = false;
  int m_nShown = 0;
};

namespace ElevationPanel {
// The module's elevation recorder.
AFX_EXT_CLASS CElevationRecorderPanel& Recorder();
}  // namespace ElevationPanel
