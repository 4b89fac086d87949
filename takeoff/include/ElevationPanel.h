// What the vertical-line take-off asks of the elevation panel: to be shown while the command
// runs and the elevation typed in it.
//
// The command reaches the panel through ElevationPanel::Get(). Until a panel window is installed
// with ElevationPanel::Install, the module's elevation recorder stands in for it.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS IElevationPanel {
 public:
  virtual ~IElevationPanel() = default;

  virtual void Show(bool bShow) = 0;
  // The elevation in millimetres; 0 for text that is no number.
  virtual double GetElevation() const = 0;
};

namespace ElevationPanel {

// The panel the command talks to: the installed one, else the module's elevation recorder.
AFX_EXT_CLASS IElevationPanel* Get();
// Installs a panel (null: back to the elevation recorder). The caller keeps ownership.
AFX_EXT_CLASS void Install(IElevationPanel* pPanel);

}  // namespace ElevationPanel
