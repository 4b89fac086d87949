#include "TooltipMonitor.h"

#include "AcDbUtils.h"
#include "CompEntManager.h"
#include "cad/AcDbEntity.h"
#include "cad/AcDbFullSubentPath.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEdInputPoint.h"
#include "cad/AcEdInputPointMonitorResult.h"

namespace {

// What the last call lit, and the monitor that lit it.
AcDbObjectIdArray g_highlighted;
const CTooltipMonitor* g_litBy = nullptr;

void SetHighlight(const AcDbObjectIdArray& ids, bool on) {
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> pEnt(id, AcDb::kForRead);
    if (pEnt.openStatus() != Acad::eOk) continue;
    if (on)
      pEnt->highlight(AcDbFullSubentPath());
    else
      pEnt->unhighlight(AcDbFullSubentPath());
  }
}

// Every model-space entity of the working drawing whose record has the group number.
AcDbObjectIdArray GroupMembers(Adesk::Int32 group) {
  AcDbObjectIdArray all, members;
  if (AcDbUtils::GetEntitiesInModelSpaceByType(AcDbEntity::desc(), all) != Acad::eOk) return members;
  for (const AcDbObjectId& id : all) {
    Adesk::Int32 other = 0;
    if (CCompEntManager::GetGroupNumber(id, other) && other == group) members.append(id);
  }
  return members;
}

}  // namespace

CTooltipMonitor::CTooltipMonitor(AcApDocument* doc) : m_pDoc(doc) {
  if (m_pDoc) m_pDoc->inputPointManager()->addPointMonitor(this);
}

CTooltipMonitor::~CTooltipMonitor() {
  if (m_pDoc) m_pDoc->inputPointManager()->removePointMonitor(this);
  // The tool tip goes off (or its document goes): nothing stays lit by it, and no id of a
  // drawing about to close stays in the list.
  if (g_litBy == this) {
    SetHighlight(g_highlighted, false);
    g_highlighted.setLogicalLength(0);
    g_litBy = nullptr;
  }
}

const AcDbObjectIdArray& CTooltipMonitor::Highlighted() { return g_highlighted; }

Acad::ErrorStatus CTooltipMonitor::monitorInputPoint(const AcEdInputPoint& input, AcEdInputPointMonitorResult& output) {
  AcDbObjectIdArray lit;
  CString text;
  if (input.pointComputed() && !input.pickedEntities().isEmpty()) {
    Adesk::Int32 group = 0;
    if (CCompEntManager::GetDescription(input.pickedEntities().first(), text, group) == Acad::eOk)
      lit = GroupMembers(group);
  }
  SetHighlight(g_highlighted, false);
  if (!lit.isEmpty()) {
    SetHighlight(lit, true);
    if (text.GetLength() > kMaxTooltipLength) text = text.Left(kMaxTooltipLength);
    output.setAppendToTooltipStr(true);
    output.setAdditionalTooltipString(text.GetString());
  }
  g_highlighted = lit;
  g_litBy = lit.isEmpty() ? nullptr : this;
  return Acad::eOk;
}
