#pragma once
// A document's input-point monitors. The host calls them, in the order they were added, each
// time the cursor moves while a point is asked (or acedGrRead tracks the mouse) in that
// document; what they draw replaces the document's temporary graphics.
#include "CadApi.h"
#include <vector>
#include "AcEdInputPointMonitor.h"
#include "AcGePoint3d.h"
#include <memory>

// The host's record of what the monitors drew.
class CadTransientGraphics;

class AcApDocument;

class KTN_CAD_API AcEdInputPointManager {
 public:
  explicit AcEdInputPointManager(AcApDocument* doc);
  ~AcEdInputPointManager();
  AcEdInputPointManager(const AcEdInputPointManager&) = delete;
  AcEdInputPointManager& operator=(const AcEdInputPointManager&) = delete;

  // eInvalidInput for a null monitor, eDuplicateKey for one already added.
  Acad::ErrorStatus addPointMonitor(AcEdInputPointMonitor* monitor);
  // eInvalidInput for a monitor that was not added.
  Acad::ErrorStatus removePointMonitor(AcEdInputPointMonitor* monitor);
  int numPointMonitors() const { return (int)m_monitors.size(); }

  // The host's side: the cursor is at `point`; `lastPoint` is the last point given. The temporary
  // graphics are cleared, then every monitor is called with a draw context recording into them.
  void cursorMoved(const AcGePoint3d& point, const AcGePoint3d& lastPoint);
  // The temporary graphics the monitors drew at the last cursor move.
  const CadTransientGraphics& transientGraphics() const { return *m_graphics; }
  // The statuses the monitors answered at the last cursor move, in the order they were called.
  const std::vector<Acad::ErrorStatus>& lastAnswers() const { return m_answers; }

 private:
  AcApDocument* m_doc;
  std::vector<AcEdInputPointMonitor*> m_monitors;
  std::unique_ptr<CadTransientGraphics> m_graphics;
  std::vector<Acad::ErrorStatus> m_answers;
  int m_history = 0;
};
