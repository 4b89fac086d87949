#pragma once
// The host's automation object: the application as other programs and the applications reach it
// through its dispatch interface (acedGetIDispatch), queried for IID_IAcadApplication. Every
// property hands out an interface with a reference the caller releases.
#include "CadApi.h"
#include <win/Unknown.h>

struct IAcadMenuGroups;
struct IAcadPreferences;

// {93BC4E71-AFE7-4AA7-BC07-F80ACDB672D5}
inline constexpr IID IID_IAcadApplication = {0x93BC4E71, 0xAFE7, 0x4AA7,
                                             {0xBC, 0x07, 0xF8, 0x0A, 0xCD, 0xB6, 0x72, 0xD5}};

struct IAcadApplication : IDispatch {
  // The user's options of the current profile.
  virtual HRESULT get_Preferences(IAcadPreferences** preferences) = 0;
  // The menu groups the host has loaded, with their tool bars.
  virtual HRESULT get_MenuGroups(IAcadMenuGroups** groups) = 0;

 protected:
  ~IAcadApplication() = default;
};

// The application's dispatch interface, with a reference added when addRef is set (the caller
// then releases it).
KTN_CAD_API IDispatch* acedGetIDispatch(bool addRef);

// The application object itself, already queried for IAcadApplication (one reference added when
// addRef is set); null while the host has no main frame.
KTN_CAD_API IAcadApplication* acedGetAcadApplication(bool addRef = true);
