// What the component check window hears of the drawing it scanned: the objects erased, brought
// back or closed after a change (moved, scaled, edited) since the scan, through a reactor on that
// drawing. The window marks the lines whose entities changed until "刷新" scans again.
#pragma once

#include <functional>
#include <unordered_set>

#include <win/Platform.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbDatabaseReactor.h"

class AFX_EXT_CLASS CCompCheckWatcher : public AcDbDatabaseReactor {
 public:
  CCompCheckWatcher() = default;
  ~CCompCheckWatcher() override;
  CCompCheckWatcher(const CCompCheckWatcher&) = delete;
  CCompCheckWatcher& operator=(const CCompCheckWatcher&) = delete;

  // Listens to the drawing (none for null) from now on, with nothing heard yet; the drawing
  // listened to before is left.
  void Watch(AcDbDatabase* pDb);
  // Whether the object changed since Watch.
  bool HasChanged(const AcDbObjectId& id) const { return m_changed.count(id) != 0; }
  bool HasChanges() const { return !m_changed.empty(); }
  // Called once for the first change heard after Watch (while the host runs a command: the
  // callee only takes note and shows it later).
  void SetOnFirstChange(std::function<void()> onFirstChange) { m_onFirstChange = std::move(onFirstChange); }

  void objectModified(const AcDbDatabase* db, const AcDbObject* obj) override;
  void objectErased(const AcDbDatabase* db, const AcDbObject* obj, bool erased) override;
  void goodbye(const AcDbDatabase* db) override;

 private:
  void Heard(const AcDbObject* obj);

  AcDbDatabase* m_pDb = nullptr;
  std::unordered_set<AcDbObjectId> m_changed;
  std::function<void()> m_onFirstChange;
};
