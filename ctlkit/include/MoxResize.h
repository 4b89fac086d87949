// CMoxResize: keeps a window's child controls laid out by anchors while its
// client area changes size, with a minimum and maximum tracking size, a size
// gripper, transparent group boxes and the window placement in the profile.
// The owner feeds it: Init after its own initialisation, Size after each size
// change, GetMinMaxInfo for the tracking limits, SavePlacement when destroyed.
#pragma once
#include "CtlkitApi.h"

#include "MoxResizeItem.h"
#include "XTResizeRect.h"
#include "XTSizeIcon.h"

#include <win/Collections.h>

enum XTResize : unsigned {
  ResizeNoGripper = 0x01,
  ResizeNoHorizontal = 0x02,
  ResizeNoVertical = 0x04,
  ResizeNoMinSize = 0x08,
  ResizeNoClipChildren = 0x10,
  ResizeNoTransparentGroup = 0x20,
};

class CTLKIT_API CMoxResize {
 public:
  CMoxResize(CWnd* window, UINT options);
  virtual ~CMoxResize();
  CMoxResize(const CMoxResize&) = delete;
  CMoxResize& operator=(const CMoxResize&) = delete;

  void SetResize(UINT id, HWND hwnd, const XT_RESIZERECT& anchors);
  void SetResize(UINT id, const XT_RESIZERECT& anchors);
  void SetResize(UINT id, XT_RESIZEPOINT topLeft, XT_RESIZEPOINT bottomRight);
  void SetResize(UINT id, HWND hwnd, XT_RESIZEPOINT topLeft, XT_RESIZEPOINT bottomRight);
  void SetResize(UINT id, float left, float top, float right, float bottom);
  void SetMinSize(CSize& size);
  void SetMaxSize(CSize& size);
  void SetRemoveClipChildrenStyle(bool add);
  BOOL AutoLoadPlacement(LPCWSTR section);
  BOOL LoadPlacement(LPCWSTR section);
  BOOL SavePlacement(LPCWSTR section);

 protected:
  virtual void Init();
  virtual void Size();
  virtual void AdjustResizeRect(CSize& size);
  virtual BOOL Defer(HDWP& batch, CMoxResizeItem* item, int dx, int dy);

  void GetMinMaxInfo(MINMAXINFO* mmi);
  void SetFlag(XTResize flag);
  BOOL HasFlag(XTResize flag) const;
  BOOL RemoveResize(UINT id);
  void RemoveAllControls();
  void SetResize(CWnd* wnd, const CXTResizeRect& anchors, CRect rect);
  void UpdateControlRect(CWnd* wnd);
  void Offset(CPoint offset);
  void Reset();

  friend class CMoxResizeItem;

  UINT m_nOptions;
  CWnd* m_pWnd;
  CSize m_szLast;
  CSize m_szInitial;
  CSize m_szMin;
  CSize m_szMax;
  CString m_strPlacementSection;
  CXTSizeIcon m_scSizeIcon;
  CArray<CMoxResizeItem*, CMoxResizeItem*&> m_arrItems;
  bool m_bAddClipChildren = true;

 private:
  void InvalidateTransparentItems();
  CRect ClientRectOf(CWnd* wnd) const;
};
