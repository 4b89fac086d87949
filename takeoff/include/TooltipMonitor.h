// The hover tool tip of one document: an input-point monitor registered with that document for
// as long as the object lives. While the cursor rests on an entity carrying a take-off record,
// the host's tool tip is extended with the record's description and every entity of the same
// take-off group is highlighted.
#pragma once

#include <win/Platform.h>

#include "cad/AcApDocManager.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcEdInputPointMonitor.h"

class AFX_EXT_CLASS CTooltipMonitor : public AcEdInputPointMonitor {
 public:
  // Attached to the document when there is one; a monitor without document is never called.
  explicit CTooltipMonitor(AcApDocument* doc);
  // Takes itself off its document and puts out what it lit.
  ~CTooltipMonitor() override;
  CTooltipMonitor(const CTooltipMonitor&) = delete;
  CTooltipMonitor& operator=(const CTooltipMonitor&) = delete;

  AcApDocument* Document() const { return m_pDoc; }
  Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult& output) override;

  // The entities the last call of any monitor highlighted. Monitors of all documents share it:
  // moving into another document first puts out what the previous one lit.
  static const AcDbObjectIdArray& Highlighted();
  // The longest tool tip text handed to the host, in characters.
  static constexpr int kMaxTooltipLength = 1023;

 private:
  AcApDocument* m_pDoc;
};
