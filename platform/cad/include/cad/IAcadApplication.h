#pragma once
// The host's automation object, as an application reaches it in process: the menu groups the
// host has loaded. Interfaces are reference counted; every one handed out is released by the
// receiver.
#include "CadApi.h"
#include <win/Types.h>

struct IAcadMenuGroups;

// {93BC4E71-AFE7-4AA7-BC07-F80ACDB672D5}
struct KTN_CAD_API IAcadApplication {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT get_MenuGroups(IAcadMenuGroups** groups) = 0;

 protected:
  virtual ~IAcadApplication() = default;
};

// The host's application object (one reference added when addRef); null while the host has no
// main frame.
KTN_CAD_API IAcadApplication* acedGetAcadApplication(bool addRef = true);
