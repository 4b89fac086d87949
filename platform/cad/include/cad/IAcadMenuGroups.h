#pragma once
// The menu groups loaded in the host, in load order.
#include "CadApi.h"
#include <win/Types.h>

struct IAcadMenuGroup;

struct KTN_CAD_API IAcadMenuGroups {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT get_Count(long* count) = 0;
  // By position from 0; E_INVALIDARG out of range.
  virtual HRESULT Item(long index, IAcadMenuGroup** group) = 0;
  // Loads the group of a menu file: its name is the file's name without folder and extension. A
  // group of that name already loaded is handed out again.
  virtual HRESULT Load(const wchar_t* menuFileName, IAcadMenuGroup** group) = 0;

 protected:
  virtual ~IAcadMenuGroups() = default;
};
