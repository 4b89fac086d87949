#pragma once
// A button or separator of a host tool bar.
#include "CadApi.h"
#include <win/Types.h>

enum AcToolbarItemType : long { acToolbarButton = 0, acToolbarSeparator = 1 };

struct KTN_CAD_API IAcadToolbarItem {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT get_Type(long* type) = 0;
  // New strings the caller frees with delete[].
  virtual HRESULT get_Name(wchar_t** name) = 0;
  virtual HRESULT get_Macro(wchar_t** macro) = 0;
  // The images of the button (files); E_INVALIDARG for a separator.
  virtual HRESULT SetBitmaps(const wchar_t* smallIconName, const wchar_t* largeIconName) = 0;

 protected:
  virtual ~IAcadToolbarItem() = default;
};
