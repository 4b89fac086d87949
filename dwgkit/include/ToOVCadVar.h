// The library's working-environment snapshot: the captured variables plus the working values
// the library's command sequences expect.
#pragma once

#include "CadVar.h"

class AFX_EXT_CLASS toOVCadVar : public cadVar<toOVCadVar> {
 public:
  toOVCadVar() = default;
  // Reads every variable anew. While the working values are in force, a variable that still
  // holds its working value keeps the value captured before (the user's, not the working one).
  void capture() override;
  void restore() override;
  // CMDECHO, BLIPMODE, ANGDIR, EDGEMODE 0; ANGBASE, SNAPANG, THICKNESS, ELEVATION 0.0;
  // CELTYPE and CECOLOR "BYLAYER".
  virtual void applyWorkingValues();
  // True between applying the working values and the next restore.
  bool IsWorking() const { return m_bWorking; }

 private:
  bool m_bWorking = false;
};

// The snapshot made when the library was loaded (null before and after).
AFX_EXT_CLASS toOVCadVar* GetOVCadVar();
AFX_EXT_CLASS void SetOVCadVar(toOVCadVar* p);
