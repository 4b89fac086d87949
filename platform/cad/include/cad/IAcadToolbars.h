#pragma once
// The tool bars of a menu group, in the order they were added.
#include "CadApi.h"
#include <win/Types.h>

struct IAcadToolbar;

struct KTN_CAD_API IAcadToolbars {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT get_Count(long* count) = 0;
  // By position from 0; E_INVALIDARG out of range.
  virtual HRESULT Item(long index, IAcadToolbar** toolbar) = 0;
  // A new, empty tool bar of that name, shown docked at the frame's left edge; E_INVALIDARG for an
  // empty name or one a tool bar of the group already has (compared without case).
  virtual HRESULT Add(const wchar_t* name, IAcadToolbar** toolbar) = 0;

 protected:
  virtual ~IAcadToolbars() = default;
};
