/*
 * Appends entities through one component manager, reading its placement once and reusing it until
 * the placement lacks a layer name or id.
 */
#include "TakeoffAppender.h"

#include "TakeoffPanel.h"

CTakeoffAppender::CTakeoffAppender(KTN::CompType eType) : m_manager(eType, TakeoffPanel::Get()->GetCompName()) {}

Acad::ErrorStatus CTakeoffAppender::Append(AcDbEntity* pEnt, AcDbObjectId& id) {
  if (!pEnt) return Acad::eNotApplicable;
  if (m_placement.layer.IsEmpty() || m_placement.layerId.isNull()) m_placement = m_manager.GetPlacement();
  return m_manager.Append(pEnt, m_placement, id);
}
