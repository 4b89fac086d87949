/*
 * Holds the display properties every entity shares (layer, linetype, colour, linetype scale,
 * lineweight and visibility) and lets them be set only while the object is open for write.
 * Name-based setters look the name up in the symbol table of the entity's own database, or of the
 * working database when it has none, and the layer one passes the found id to its id overload. The
 * base geometry operations report not-applicable or invalid extents, so each entity kind supplies
 * its own. Highlighting is one process-wide set keyed by the entity's stub.
 */
#include "cad/AcDbEntity.h"

#include <algorithm>
#include <unordered_set>

#include "cad/AcDbDatabase.h"

ACRX_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

namespace {
// A function-local static, so the set is built on first use. Entries are stubs, so an entity with
// no stub cannot be recorded.
std::unordered_set<AcDbStub*>& highlighted() {
  static std::unordered_set<AcDbStub*> s;
  return s;
}
// Prefers the owning database and falls back to the host's working database, which lets setters
// resolve names for entities not yet added to one.
AcDbDatabase* dbOf(const AcDbObject* o) {
  return o->database() ? o->database() : acdbHostApplicationServices()->workingDatabase();
}
}  // namespace

// Returns a heap copy from acad_strdup that the caller owns. An unset layer, or an id that is not
// a record, gives an empty string.
ACHAR* AcDbEntity::layer() const {
  auto* r = m_layer.isValid() ? AcDbSymbolTableRecord::cast(m_layer.stub()->object) : nullptr;
  return acad_strdup(r ? r->name().c_str() : L"");
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* name, bool doSubents) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  AcDbDatabase* db = dbOf(this);
  if (!db) return Acad::eNoDocument;
  AcDbStub* ts = db->layerTableId().stub();
  auto* t = ts ? AcDbLayerTable::cast(ts->object) : nullptr;
  AcDbObjectId id;
  // A missing layer table and an unknown name both report eKeyNotFound.
  if (!t || t->getAt(name, id) != Acad::eOk) return Acad::eKeyNotFound;
  return setLayer(id, doSubents);
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id, bool doSubents) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!id.isValid() || !AcDbLayerTableRecord::cast(id.stub()->object)) return Acad::eInvalidLayer;
  m_layer = id;
  // With doSubents, the id is written straight into each sub-entity's field, without their own
  // write checks.
  if (doSubents) forEachSubent([id](AcDbEntity& e) { e.m_layer = id; });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 c, bool doSubents) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // Indices 0 to 257 are accepted; anything higher is refused before any state changes.
  if (c > 257) return Acad::eInvalidInput;
  m_color.setColorIndex(c);
  if (doSubents) forEachSubent([c](AcDbEntity& e) { e.m_color.setColorIndex(c); });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& c, bool doSubents) {
  // Only the colour index of c is kept, and it passes through the same range check.
  return setColorIndex(c.colorIndex(), doSubents);
}

ACHAR* AcDbEntity::linetype() const {
  auto* r = m_linetype.isValid() ? AcDbSymbolTableRecord::cast(m_linetype.stub()->object) : nullptr;
  // Unlike layer(), an unset linetype reports the name ByLayer rather than an empty string.
  return acad_strdup(r ? r->name().c_str() : L"ByLayer");
}

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* name, bool) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  AcDbDatabase* db = dbOf(this);
  if (!db) return Acad::eNoDocument;
  AcDbStub* ts = db->linetypeTableId().stub();
  auto* t = ts ? AcDbLinetypeTable::cast(ts->object) : nullptr;
  AcDbObjectId id;
  if (!t || t->getAt(name, id) != Acad::eOk) return Acad::eKeyNotFound;
  m_linetype = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId id, bool) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!id.isValid() || !AcDbLinetypeTableRecord::cast(id.stub()->object)) return Acad::eInvalidInput;
  m_linetype = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double s, bool) {
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  // Zero and negative scales are refused. The trailing bool is ignored here, as in the linetype,
  // weight and visibility setters.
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
  m_visible = v;
  return Acad::eOk;
}

// Copies the current layer, linetype and colour from db, or from dbOf when db is null, and does
// nothing when neither exists. Scale, weight and visibility keep their values.
void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
  if (!db) db = dbOf(this);
  if (!db) return;
  m_layer = db->clayer();
  m_linetype = db->celtype();
  m_color = db->cecolor();
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* o, bool) {
  // The null check runs before the write check, so a null source reports eNullEntityPointer even
  // on an entity not open for write.
  if (!o) return Acad::eNullEntityPointer;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  m_layer = o->m_layer;
  m_linetype = o->m_linetype;
  m_color = o->m_color;
  m_ltscale = o->m_ltscale;
  m_lw = o->m_lw;
  m_visible = o->m_visible;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

// Clones, then transforms the clone. On failure the clone is deleted and ent is set to null, so
// the caller never holds a half-made copy. A kind that keeps the base transformBy gets null and
// eNotApplicable.
Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& m, AcDbEntity*& ent) const {
  ent = static_cast<AcDbEntity*>(clone());
  Acad::ErrorStatus es = ent->transformBy(m);
  if (es != Acad::eOk) {
    delete ent;
    ent = nullptr;
  }
  return es;
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents&) const { return Acad::eInvalidExtents; }
Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::highlight(const AcDbFullSubentPath&, bool) const {
  // The subentity path and flag are ignored: the whole entity goes into the set, and repeated
  // calls keep a single entry.
  if (!stub()) return Acad::eNotInDatabase;
  highlighted().insert(stub());
  return Acad::eOk;
}
Acad::ErrorStatus AcDbEntity::unhighlight(const AcDbFullSubentPath&, bool) const {
  if (!stub()) return Acad::eNotInDatabase;
  highlighted().erase(stub());
  return Acad::eOk;
}
bool AcDbEntity::isHighlighted() const { return stub() && highlighted().count(stub()) > 0; }
Acad::ErrorStatus AcDbEntity::draw() { return Acad::eOk; }

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(ent, id, mode, openErased);
}
