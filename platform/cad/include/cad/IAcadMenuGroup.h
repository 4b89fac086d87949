#pragma once
// One menu group of the host: its name and its tool bars.
#include "CadApi.h"
#include <win/Types.h>

struct IAcadToolbars;

struct KTN_CAD_API IAcadMenuGroup {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // A new string the caller frees with delete[].
  virtual HRESULT get_Name(wchar_t** name) = 0;
  virtual HRESULT get_Toolbars(IAcadToolbars** toolbars) = 0;
  // Unloads the group: its tool bars leave the frame.
  virtual HRESULT Unload() = 0;

 protected:
  virtual ~IAcadMenuGroup() = default;
};
