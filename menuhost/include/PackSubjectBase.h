// The module's kit-pack notifier: the observers (the top bar) in attach order, told after a pack
// was installed or removed. Created on first use; released when the module is unloaded.
#pragma once

#include <vector>

#include <win/Platform.h>

#include "PackObserverBase.h"
#include "Singleton.h"

class AFX_EXT_CLASS CPackSubjectBase : public CSingleton<CPackSubjectBase> {
 public:
  CPackSubjectBase() = default;
  virtual ~CPackSubjectBase() = default;

  // Appends the observer (an observer attached twice is told twice).
  void Attach(CPackObserverBase* pObserver);
  // Removes the first entry of the observer; nothing when it is absent.
  void Detach(CPackObserverBase* pObserver);
  // Tells every observer attached when the notification starts, in attach order; an observer
  // detached meanwhile is not told any more.
  bool NotifyUpdate();
  int GetObserverCount() const { return static_cast<int>(m_observers.size()); }
  // The module's notifier when one was made; null otherwise (nothing is made).
  static CPackSubjectBase* Peek() { return s_pSingleTon; }

 private:
  std::vector<CPackObserverBase*> m_observers;
};

extern template class CSingleton<CPackSubjectBase>;
