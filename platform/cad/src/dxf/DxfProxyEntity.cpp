/*
 * Writes back an entity whose kind the host has no class for, using the type and following records
 * kept when it was read.
 */
#include "DxfProxyEntity.h"

#include "DxfDrawingWriter.h"
#include "cad/CadKeptGroups.h"

void DxfProxyEntity::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  const CadKeptGroups* k = e->keptGroups();
  // With no kept groups or an empty type nothing is written, not even a record start.
  if (!k || k->type.empty()) return;
  out.entityStart(k->type.c_str(), e, paper, id.handle(), e->ownerId());
}

void DxfProxyEntity::writeFollowing(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId, bool) const {
  // Following records go out as kept, in their order.
  if (const CadKeptGroups* k = e->keptGroups())
    for (const auto& r : k->following) out.rawRecord(r);
}
