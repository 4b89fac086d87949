// The panel's kit-pack notifier: every view of kit packs attaches itself
// while its window exists and hears, synchronously on the user-interface
// thread, of the packs recorded or deleted by any view of the panel.
//
// A notice walks the observers in attach order. An observer attached during a
// notice is called in that notice too; one detached during a notice is not
// called any more, and detaching skips no other observer: the entry is only
// emptied while a notice runs and the list is compacted when the outermost
// notice ends.
#pragma once

#include <win/Platform.h>

#include <vector>

#include "PackObserverBase.h"
#include "Singleton.h"

class AFX_EXT_CLASS CPackSubjectBase : public CSingleton<CPackSubjectBase> {
 public:
  CPackSubjectBase() = default;
  virtual ~CPackSubjectBase() = default;

  // Appends the observer; one attached twice is notified twice.
  void Attach(CPackObserverBase* pObserver);
  // Removes the first entry of the observer; nothing when it is not there.
  void Detach(CPackObserverBase* pObserver);
  bool IsAttached(const CPackObserverBase* pObserver) const;
  int GetObserverCount() const;

  bool UpdateKitPackStatus(const wchar_t* lpszSpecName, const wchar_t* lpszTagName, int nKitId);
  bool UpdateRefreshAll(const wchar_t* lpszSpecName, const wchar_t* lpszTagName);

 private:
  template <class F>
  void Notify(F call);

  std::vector<CPackObserverBase*> m_observers;
  int m_nNoticeDepth = 0;
};

// The one instance of the process lives in this library.
extern template class CSingleton<CPackSubjectBase>;
