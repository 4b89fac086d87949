/*
 * Keeps the properties that drawing entities share: layer, linetype, color, linetype scale,
 * lineweight and visibility. It also supplies the default transform, extents, explode and
 * intersection behavior that subclasses override. Layer and linetype are held as ids into the
 * database's tables, with names looked up in the entity's own database or, failing that, the
 * working one. A bit set records which of layer, linetype and color are already set, so
 * setUnsetDatabaseDefaults fills only the rest. Highlighting lives outside the objects, in one
 * shared set of stubs, and databaseEnding prunes that set.
 */
#include "cad/AcDbEntity.h"

#include <algorithm>
#include <unordered_set>

#include "geometry/CadCurveIntersector.h"
#include "selection/CadHighlights.h"
#include "database/CadXDataTransform.h"
#include "cad/AcDbDatabase.h"
#include "cad/AcGePlane.h"
#include "cad/CadViewRepaint.h"
#include "cad/AcDbStub.h"

ACRX_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

namespace {
// The one set for all entities: a stub in it counts as highlighted. It is built on first use, so
// it exists before any caller reaches it.
std::unordered_set<AcDbStub*>& highlighted() {
  static std::unordered_set<AcDbStub*> s;
  return s;
}
// Bits of m_given, telling which of layer, linetype and color have been set by a setter, a copy or
// the defaults.
enum : unsigned char { kLayerGiven = 1, kLinetypeGiven = 2, kColorGiven = 4 };
// The object's own database, or the host's working database for an object not yet added to one;
// the result can still be null.
AcDbDatabase* dbOf(const AcDbObject* o) {
  return o->database() ? o->database() : acdbHostApplicationServices()->workingDatabase();
}
}  // namespace

// The result is a fresh copy for the caller to free; it is empty when the layer id is unset or
// names no symbol table record.
ACHAR* AcDbEntity::layer() const {
  auto* r = m_layer.isValid() ? AcDbSymbolTableRecord::cast(m_layer.stub()->object) : nullptr;
  return acad_strdup(r ? r->name().c_str() : L"");
}

// Resolves the name in the layer table and hands the id to the id overload, so both paths share
// its checks; an unknown name or a missing table gives eKeyNotFound.
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name, bool doSubents) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  AcDbDatabase* db = dbOf(this);
  if (!db) return Acad::eNoDocument;
  AcDbStub* ts = db->layerTableId().stub();
  auto* t = ts ? AcDbLayerTable::cast(ts->object) : nullptr;
  AcDbObjectId id;
  if (!t || t->getAt(name, id) != Acad::eOk) return Acad::eKeyNotFound;
  return setLayer(id, doSubents);
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id, bool doSubents) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // The id must lead to a layer record, not just any object.
  if (!id.isValid() || !AcDbLayerTableRecord::cast(id.stub()->object)) return Acad::eInvalidLayer;
  // An erased layer is written to no drawing: an entity on it would name a layer that is not there.
  if (id.isErased()) return Acad::eWasErased;
  m_layer = id;
  m_given |= kLayerGiven;
  // With doSubents, each subentity gets the same layer and its given bit through forEachSubent.
  if (doSubents) forEachSubent([id](AcDbEntity& e) {
    e.m_layer = id;
    e.m_given |= kLayerGiven;
  });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 c, bool doSubents) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // Indices 0 to 257 are stored as given; anything above is refused before any change.
  if (c > 257) return Acad::eInvalidInput;
  m_color.setColorIndex(c);
  m_given |= kColorGiven;
  if (doSubents) forEachSubent([c](AcDbEntity& e) {
    e.m_color.setColorIndex(c);
    e.m_given |= kColorGiven;
  });
  return Acad::eOk;
}

// Only the color index of c is kept, and it goes through the same range check.
Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& c, bool doSubents) {
  return setColorIndex(c.colorIndex(), doSubents);
}

// Reads as ByLayer when no valid linetype record is set.
ACHAR* AcDbEntity::linetype() const {
  auto* r = m_linetype.isValid() ? AcDbSymbolTableRecord::cast(m_linetype.stub()->object) : nullptr;
  return acad_strdup(r ? r->name().c_str() : L"ByLayer");
}

// The subentity flag is ignored here; a name found in the table is stored without the record-type
// check that the id overload makes.
Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name, bool) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  AcDbDatabase* db = dbOf(this);
  if (!db) return Acad::eNoDocument;
  AcDbStub* ts = db->linetypeTableId().stub();
  auto* t = ts ? AcDbLinetypeTable::cast(ts->object) : nullptr;
  AcDbObjectId id;
  if (!t || t->getAt(name, id) != Acad::eOk) return Acad::eKeyNotFound;
  m_linetype = id;
  m_given |= kLinetypeGiven;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId id, bool) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // A bad id gives eInvalidInput here, where setLayer gives eInvalidLayer.
  if (!id.isValid() || !AcDbLinetypeTableRecord::cast(id.stub()->object)) return Acad::eInvalidInput;
  m_linetype = id;
  m_given |= kLinetypeGiven;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double s, bool) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // Zero and negative scales are refused and leave the old scale in place.
  if (s <= 0) return Acad::eInvalidInput;
  m_ltscale = s;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight w, bool) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  m_lw = w;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility v, bool) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  m_visible = static_cast<short>(v);
  return Acad::eOk;
}

// Unlike setUnsetDatabaseDefaults, this overwrites layer, linetype and color whatever was set
// before; scale, lineweight and visibility are untouched, and nothing changes when no database is
// found.
void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
  if (!db) db = dbOf(this);
  if (!db) return;
  m_layer = db->clayer();
  m_linetype = db->celtype();
  m_color = db->cecolor();
  m_given |= kLayerGiven | kLinetypeGiven | kColorGiven;
}

void AcDbEntity::setUnsetDatabaseDefaults(AcDbDatabase* db) {
  if (!db) return;
  // Even a given id is replaced when it is null or belongs to another database, since it would not
  // resolve in db.
  if (!(m_given & kLayerGiven) || m_layer.isNull() || m_layer.database() != db) m_layer = db->clayer();
  if (!(m_given & kLinetypeGiven) || m_linetype.isNull() || m_linetype.database() != db) m_linetype = db->celtype();
  // Color has no database tie, so only an unset color is replaced.
  if (!(m_given & kColorGiven)) m_color = db->cecolor();
  m_given |= kLayerGiven | kLinetypeGiven | kColorGiven;
}

// The given bits are copied too, so a later setUnsetDatabaseDefaults keeps what came from o.
Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* o, bool) {
  if (!o) return Acad::eNullEntityPointer;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  m_layer = o->m_layer;
  m_linetype = o->m_linetype;
  m_color = o->m_color;
  m_ltscale = o->m_ltscale;
  m_lw = o->m_lw;
  m_visible = o->m_visible;
  m_given = o->m_given;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d& m) {
  // Extended data moves only when the geometry did; the base subTransformBy returns
  // eNotApplicable, so an entity that does not override it stays put.
  Acad::ErrorStatus es = subTransformBy(m);
  if (es == Acad::eOk) cadTransformXData(*this, m);
  return es;
}

Acad::ErrorStatus AcDbEntity::subTransformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& ent) const {
  // On failure the clone is deleted and ent is nulled, so the caller owns ent only on eOk.
  ent = static_cast<AcDbEntity*>(clone());
  Acad::ErrorStatus es = ent->transformBy(m);
  if (es != Acad::eOk) {
    delete ent;
    ent = nullptr;
  }
  return es;
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents&) const { return Acad::eInvalidExtents; }

// Tries, in order: its own extents when the transform is the identity, then the extents of a
// transformed copy, then its own box's eight corners carried through. The corner box can be looser
// than the shape: a unit square turned 45 degrees gives a width of about 1.414.
Acad::ErrorStatus AcDbEntity::geomExtentsBestFit(AcDbExtents& ext, const AcGeMatrix3d& parentXform) const {
  if (parentXform.isEqualTo(AcGeMatrix3d::kIdentity)) return getGeomExtents(ext);
  AcDbEntity* copy = nullptr;
  if (getTransformedCopy(parentXform, copy) == Acad::eOk && copy) {
    Acad::ErrorStatus es = copy->getGeomExtents(ext);
    delete copy;
    if (es == Acad::eOk) return es;
  }
  AcDbExtents own;
  Acad::ErrorStatus es = getGeomExtents(own);
  if (es != Acad::eOk) return es;
  AcGePoint3d lo = own.minPoint(), hi = own.maxPoint();
  AcDbExtents carried;
  // The three bits of i pick hi or lo per axis; for example, i = 5 (binary 101) gives (hi.x, lo.y,
  // hi.z).
  for (int i = 0; i < 8; ++i)
    carried.addPoint(parentXform * AcGePoint3d(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
  ext = carried;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }

namespace {
// Shared body of both intersectWith overloads; plane is null for the one without projection.
Acad::ErrorStatus meet(const AcDbEntity* self, const AcDbEntity* other, AcDb::Intersect type, const AcGePlane* plane,
                       AcGePoint3dArray& points) {
  if (!other) return Acad::eNullEntityPointer;
  // Relies on the Intersect values running from kOnBothOperands to kExtendBoth.
  if (type < AcDb::kOnBothOperands || type > AcDb::kExtendBoth) return Acad::eInvalidInput;
  if (plane && plane->normal().isZeroLength()) return Acad::eInvalidInput;
  std::vector<CadCurveIntersector::Shape> a, b;
  // eNotApplicable when either entity has no shapes the intersector can read.
  if (!CadCurveIntersector::shapesOf(self, a) || !CadCurveIntersector::shapesOf(other, b)) return Acad::eNotApplicable;
  bool extendThis = type == AcDb::kExtendThis || type == AcDb::kExtendBoth;
  bool extendArg = type == AcDb::kExtendArg || type == AcDb::kExtendBoth;
  CadCurveIntersector::intersect(a, extendThis, b, extendArg, plane, points);
  return Acad::eOk;
}
}  // namespace

// The GS markers are ignored; intersections are of whole entities.
Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* other, AcDb::Intersect type, AcGePoint3dArray& points,
                                            Adesk::GsMarker, Adesk::GsMarker) const {
  return meet(this, other, type, nullptr, points);
}

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* other, AcDb::Intersect type, const AcGePlane& projPlane,
                                            AcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {
  return meet(this, other, type, &projPlane, points);
}

// The path and flag are ignored, so the whole entity is highlighted. A repaint is asked for only
// when the set actually changes, so repeated calls cost nothing.
Acad::ErrorStatus AcDbEntity::highlight(const AcDbFullSubentPath&, bool) const {
  if (!stub()) return Acad::eNotInDatabase;
  if (highlighted().insert(stub()).second) CadViewRepaint::request(stub()->db);
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEntity::unhighlight(const AcDbFullSubentPath&, bool) const {
  if (!stub()) return Acad::eNotInDatabase;
  if (highlighted().erase(stub())) CadViewRepaint::request(stub()->db);
  return Acad::eOk;
}
bool AcDbEntity::isHighlighted() const { return stub() && highlighted().count(stub()) > 0; }

// Drops the closing database's stubs, so the set keeps no pointers to them after the database
// goes.
void cadhighlights::databaseEnding(AcDbDatabase* db) {
  std::erase_if(highlighted(), [db](const AcDbStub* s) { return s->db == db; });
}
Acad::ErrorStatus AcDbEntity::draw() { return Acad::eOk; }

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(ent, id, mode, openErased);
}
