#pragma once
// The user's options of the host's current profile, by tab of the options dialog.
#include "CadApi.h"
#include <win/Unknown.h>

struct IAcadPreferencesFiles;

struct IAcadPreferences : IDispatch {
  // The "Files" tab: the folders and files the host searches.
  virtual HRESULT get_Files(IAcadPreferencesFiles** files) = 0;

 protected:
  ~IAcadPreferences() = default;
};
