/*
 * A block reference places a block table record's entities in the drawing by a position, a
 * rotation about its normal, per-axis scale factors and the normal, and lists the ids of its own
 * attributes. blockTransform builds the block-to-world matrix from these fields and
 * setBlockTransform splits a matrix back into them. transformBy composes a new matrix with the
 * current one and stores the result that way. Extents and explode take the block's entities
 * through the same matrix.
 */
#include "cad/AcDbBlockReference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AcDbEntityHelpers.h"
#include "cad/AcDbAttributeDefinition.h"
#include "cad/AcDbDatabase.h"
#include "cad/CadGeometry.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, L"INSERT")

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
  WRITE_CHECK
  if (id.isNull() || !id.isValid() || !AcDbBlockTableRecord::cast(id.stub()->object)) return Acad::eInvalidInput;
  m_block = id;
  return Acad::eOk;
}
SETTER(AcDbBlockReference, setPosition, const AcGePoint3d&, m_pos)
Acad::ErrorStatus AcDbBlockReference::setRotation(double r) {
  WRITE_CHECK
  m_rotation = CadGeometry::normalizeAngle(r);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeVector3d& s) {
  WRITE_CHECK
  if (s.x == 0 || s.y == 0 || s.z == 0) return Acad::eInvalidInput;
  m_scale = s;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& n) {
  WRITE_CHECK
  if (n.isZeroLength()) return Acad::eInvalidInput;
  m_normal = n.normal();
  return Acad::eOk;
}
// The matrix is applied right to left: move the block's origin to (0,0,0), scale per axis, rotate
// about Z, turn into the plane of m_normal, then move to m_pos. Example with normal Z, no
// rotation, scale 2, block origin (1,0,0) and position (10,0,0): the block point (3,0,0) becomes
// (2,0,0), then (4,0,0), then (14,0,0). With no valid block the origin counts as (0,0,0).
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  AcGePoint3d origin;
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (btr) origin = btr->origin();
  AcGeMatrix3d scale;
  scale.entry[0][0] = m_scale.x;
  scale.entry[1][1] = m_scale.y;
  scale.entry[2][2] = m_scale.z;
  AcGeMatrix3d ocs = AcGeMatrix3d::planeToWorld(m_normal);
  return AcGeMatrix3d::translation(m_pos.asVector()) * ocs * AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis) *
         scale * AcGeMatrix3d::translation(-origin.asVector());
}
// The matrix's axes are read back into the fields. Their lengths become the scales, the plane of X
// and Y gives the normal, and the X axis's angle in that plane gives the rotation. A zero-length
// axis returns eInvalidInput before any field changes.
Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGePoint3d origin;
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (btr) origin = btr->origin();
  AcGePoint3d o;
  AcGeVector3d x, y, z;
  m.getCoordSystem(o, x, y, z);
  double sx = x.length(), sy = y.length(), sz = z.length();
  if (sx == 0 || sy == 0 || sz == 0) return Acad::eInvalidInput;
  AcGeVector3d nx = x / sx, ny = y / sy;
  AcGeVector3d n = nx.crossProduct(ny).normal();
  // A mirrored frame keeps a positive Z and carries the mirror in the Z scale... and X, as the host does.
  if (z.dotProduct(n) < 0) sz = -sz;
  m_normal = n;
  AcGeVector3d lx = AcGeMatrix3d::worldToPlane(n) * nx;
  m_rotation = CadGeometry::normalizeAngle(std::atan2(lx.y, lx.x));
  m_scale = AcGeVector3d(sx, sy, sz);
  if (sz < 0) m_scale = AcGeVector3d(sx, sy, -sz);
  // The position is m applied to the block origin, because blockTransform maps the block origin to
  // m_pos.
  m_pos = m * origin;
  return Acad::eOk;
}
// Convenience form for callers that do not need the new attribute's id.
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* att) {
  AcDbObjectId id;
  return appendAttribute(id, att);
}
// The reference must already be in a database, because the attribute is added to that database.
// Only when adding succeeds is the attribute given this reference as owner and listed in m_atts.
// An attribute with no layer first takes this reference's properties.
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* att) {
  WRITE_CHECK
  if (!att) return Acad::eNullEntityPointer;
  if (!database()) return Acad::eNotInDatabase;
  if (att->layerId().isNull()) att->setPropertiesFrom(this);
  Acad::ErrorStatus es = database()->addAcDbObject(id, att);
  if (es != Acad::eOk) return es;
  att->setOwnerId(objectId());
  m_atts.push_back(id);
  return Acad::eOk;
}
// Appends to ids without clearing it, so one array can gather the ids from several owners.
void AcDbBlockReference::ownedIds(AcDbObjectIdArray& ids) const {
  for (const auto& id : m_atts) ids.append(id);
}
Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeMatrix3d t = m * blockTransform();
  Acad::ErrorStatus es = setBlockTransform(t);
  if (es != Acad::eOk) return es;
  // Attributes are separate database objects, so each one is transformed by m itself. The change
  // is first recorded for undo, and the stub's writer flag is raised only for the call and then
  // put back. Missing or erased attributes are skipped.
  for (const auto& id : m_atts) {
    AcDbStub* s = id.stub();
    if (!s || !s->object || s->erased) continue;
    if (database()) database()->undoLog().recordChange(s);
    bool was = s->writer;
    s->writer = true;
    static_cast<AcDbEntity*>(s->object)->transformBy(m);
    s->writer = was;
  }
  return Acad::eOk;
}
namespace {
// The blocks whose extents are being taken on this thread, outermost first: a block that
// inserts itself, directly or through others, adds nothing the second time round.
thread_local std::vector<AcDbStub*> t_blocksInProgress;
}  // namespace

// The extents are the union of the block's entities taken through blockTransform, leaving out
// attribute definitions, plus this reference's own attributes as they stand. An entity that cannot
// make a transformed copy has its own box transformed instead. If nothing is counted, the result
// is eInvalidExtents.
Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (!btr) return Acad::eInvalidExtents;
  AcDbStub* self = m_block.stub();
  // This block's stub is already on the stack when the reference sits inside its own block.
  // Returning here stops the recursion.
  if (std::find(t_blocksInProgress.begin(), t_blocksInProgress.end(), self) != t_blocksInProgress.end())
    return Acad::eInvalidExtents;
  t_blocksInProgress.push_back(self);
  // Pops the stack entry on every return path, including the early ones below.
  struct Leave {
    ~Leave() { t_blocksInProgress.pop_back(); }
  } leave;
  AcGeMatrix3d x = blockTransform();
  bool any = false;
  for (const auto& id : btr->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* ent = AcDbEntity::cast(id.stub()->object);
    if (!ent || AcDbAttributeDefinition::cast(ent)) continue;
    AcDbEntity* copy = nullptr;
    AcDbExtents sub;
    if (ent->getTransformedCopy(x, copy) == Acad::eOk) {
      if (copy->getGeomExtents(sub) == Acad::eOk) {
        e.addExt(sub);
        any = true;
      }
      delete copy;
    } else if (ent->getGeomExtents(sub) == Acad::eOk) {
      sub.transformBy(x);
      e.addExt(sub);
      any = true;
    }
  }
  for (const auto& id : m_atts) {
    if (!id.isValid() || id.isErased()) continue;
    AcDbExtents sub;
    if (static_cast<AcDbEntity*>(id.stub()->object)->getGeomExtents(sub) == Acad::eOk) {
      e.addExt(sub);
      any = true;
    }
  }
  return any ? Acad::eOk : Acad::eInvalidExtents;
}
// Fills out with new heap copies of the block's entities taken through blockTransform; the caller
// owns them. No attribute definitions or attributes are produced. On the first copy that fails,
// everything in out is deleted and out is emptied, including entries it held before the call.
Acad::ErrorStatus AcDbBlockReference::explode(AcDbVoidPtrArray& out) const {
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (!btr) return Acad::eInvalidInput;
  AcGeMatrix3d x = blockTransform();
  for (const auto& id : btr->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* ent = AcDbEntity::cast(id.stub()->object);
    if (!ent || AcDbAttributeDefinition::cast(ent)) continue;
    AcDbEntity* copy = nullptr;
    Acad::ErrorStatus es = ent->getTransformedCopy(x, copy);
    if (es != Acad::eOk) {
      for (auto* p : out) delete static_cast<AcDbObject*>(p);
      out.removeAll();
      return es;
    }
    // Entities on layer 0 and "by block" properties take the reference's.
    if (copy->colorIndex() == 0) copy->setColorIndex(colorIndex());
    auto* lay = ent->layerId().isValid() ? AcDbLayerTableRecord::cast(ent->layerId().stub()->object) : nullptr;
    if (lay && lay->name() == L"0") copy->setLayer(layerId());
    out.append(copy);
  }
  return Acad::eOk;
}
