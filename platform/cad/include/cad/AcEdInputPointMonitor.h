#pragma once
// An application's watcher of the cursor while a point is asked: called with each point the
// cursor moves to, it may draw temporary graphics into the draw context it is given.
#include "CadApi.h"
#include "AcEdInputPoint.h"
#include "AcEdInputPointMonitorResult.h"
#include "AcadErrors.h"

class KTN_CAD_API AcEdInputPointMonitor {
 public:
  virtual ~AcEdInputPointMonitor() = default;
  virtual Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult& output) = 0;
};
