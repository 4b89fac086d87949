// What the take-off commands ask of the take-off assistant panel and hand to it: the component
// name, the operator and the multiplier a result is recorded with, the component type a command
// works on, and the term every result adds to the panel's formula.
//
// The commands reach the panel through TakeoffPanel::Get(). Until a panel window is installed
// with TakeoffPanel::Install, the module's term recorder stands in for it.
#pragma once

#include <win/Platform.h>

#include "KTN.h"

class AFX_EXT_CLASS ITakeoffPanel {
 public:
  virtual ~ITakeoffPanel() = default;

  // Unit and precision taken from the component catalogue; every measuring command asks first.
  virtual void SyncFromCatalog() = 0;
  // Brings the panel up (a measuring command shows it at its start).
  virtual void ShowPanel() = 0;
  // Makes the type current and offers its component names.
  virtual void SetCompType(KTN::CompType eType) = 0;
  virtual void EnableUnits(bool bEnable) = 0;
  // The component name chosen or typed.
  virtual CString GetCompName() const = 0;
  // "+", "-", "*" or "/" (or what the user typed).
  virtual CString GetOperator() const = 0;
  // At least 1.
  virtual int GetMultiplier() const = 0;
  // One result, the quantity as measured (before the sign).
  virtual void AddTerm(KTN::CompType eType, double dQuantity) = 0;
  // Offers the component names of the current type again (the catalogue changed).
  virtual void RefillCompNames() {}
};

namespace TakeoffPanel {

// The panel the commands talk to: the installed one, else the module's term recorder.
AFX_EXT_CLASS ITakeoffPanel* Get();
// Whether a panel window exists (the term recorder is not one).
AFX_EXT_CLASS bool Exists();
// Installs a panel (null: back to the term recorder). The caller keeps ownership.
AFX_EXT_CLASS void Install(ITakeoffPanel* pPanel);

}  // namespace TakeoffPanel
