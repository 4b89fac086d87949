#pragma once
// A tool bar of the host's frame: its buttons run their macros on the command line.
#include "CadApi.h"
#include <win/Types.h>

struct IAcadToolbarItem;

// Where a tool bar lies (the host's dock status values).
enum AcToolbarDockStatus : long {
  acToolbarDockTop = 0,
  acToolbarDockBottom = 1,
  acToolbarDockLeft = 2,
  acToolbarDockRight = 3,
  // The host's frame has no floating bars: a floating tool bar lies at the left edge.
  acToolbarFloating = 4,
};

struct KTN_CAD_API IAcadToolbar {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // A new string the caller frees with delete[].
  virtual HRESULT get_Name(wchar_t** name) = 0;
  virtual HRESULT get_Visible(short* visible) = 0;
  // VARIANT_TRUE (-1) shows, VARIANT_FALSE hides.
  virtual HRESULT put_Visible(short visible) = 0;
  virtual HRESULT get_Count(long* count) = 0;
  virtual HRESULT Item(long index, IAcadToolbarItem** item) = 0;
  // Inserts a button before the item at index (at the end for index == Count); E_INVALIDARG for an
  // index outside 0..Count or an empty name.
  virtual HRESULT AddToolbarButton(long index, const wchar_t* name, const wchar_t* helpString,
                                   const wchar_t* macro, short flyoutButton, IAcadToolbarItem** item) = 0;
  virtual HRESULT AddSeparator(long index, IAcadToolbarItem** item) = 0;
  virtual HRESULT Dock(long dockStatus) = 0;
  // Removes the tool bar from its group and the frame.
  virtual HRESULT Delete() = 0;

 protected:
  virtual ~IAcadToolbar() = default;
};
