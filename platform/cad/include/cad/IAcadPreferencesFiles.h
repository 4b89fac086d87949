#pragma once
// The "Files" options of the host's current profile.
#include "CadApi.h"
#include <win/Unknown.h>

struct IAcadPreferencesFiles : IDispatch {
  // The support path: folders separated by ";", as the user entered them (wide text; the caller
  // frees the string with SysFreeString).
  virtual HRESULT get_SupportPath(BSTR* path) = 0;
  // Sets the support path: the host searches those folders from now on and keeps the text in the
  // current profile. A failure (the profile cannot be written) leaves the old path in force.
  virtual HRESULT put_SupportPath(BSTR path) = 0;

 protected:
  ~IAcadPreferencesFiles() = default;
};
