// Shows a block reference while a gallery block is placed: scaled by the cursor's distance from
// the base point, or turned towards the cursor in rotation mode. The caller fills the members,
// keeps the monitor registered for the prompt and reads the results back.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbObjectId.h"
#include "cad/AcEdInputPointMonitor.h"
#include "cad/AcGeMatrix3d.h"

class AFX_EXT_CLASS CDrawBlkRefPointMonitor : public AcEdInputPointMonitor {
 public:
  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult& output) override;

  AcDbObjectId m_blkTblRcdId;
  AcGePoint3d m_ptBase;
  double m_dRotation = 0.0;  // radians
  bool m_bMirrorX = false;
  bool m_bMirrorY = false;
  AcGeMatrix3d m_matrix;
  double m_dXScale = 0.0;
  double m_dYScale = 0.0;
  bool m_bRotationMode = false;
};
