// A view that shows kit packs of one specialty and tag and follows the
// changes the panel makes to the installed-pack list.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CPackObserverBase {
 public:
  virtual ~CPackObserverBase() = default;
  // The pack with this id, shown under this specialty and tag, changed its
  // state (recorded as installed, or run).
  virtual void OnUpdateKitPackStatus(const wchar_t* lpszSpecName, const wchar_t* lpszTagName, int nKitId) = 0;
  // The recorded packs of this specialty and tag changed (packs were
  // deleted): everything shown for it is refreshed.
  virtual void OnUpdateRefreshAll(const wchar_t* lpszSpecName, const wchar_t* lpszTagName) = 0;
};
