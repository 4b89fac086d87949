// What the kit-pack notifier tells: the set of top-bar buttons or installed packs changed.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CPackObserverBase {
 public:
  virtual ~CPackObserverBase() = default;
  virtual void OnUpdatePack() = 0;
};
