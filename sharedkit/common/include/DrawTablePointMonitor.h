// Shows a table between its first corner and the cursor while the second corner is asked.
#pragma once

#include <win/Platform.h>

#include "SmartTable.h"
#include "cad/AcEdInputPointMonitor.h"

class AFX_EXT_CLASS CDrawTablePointMonitor : public AcEdInputPointMonitor {
 public:
  CDrawTablePointMonitor(const AcGePoint3d& firstCorner, const CSmartTable& table)
      : m_ptFirst(firstCorner), m_table(table) {}

  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult& output) override;

  // The table as last shown, its corners spanning the first corner and the cursor.
  const CSmartTable& GetTable() const { return m_table; }

 private:
  AcGePoint3d m_ptFirst;
  CSmartTable m_table;
};
