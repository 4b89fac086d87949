#include "cad/AcDbBlockReference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "entities/AcDbEntityHelpers.h"
#include "entities/CadEntityBoxes.h"
#include "cad/AcDbArc.h"
#include "cad/AcDbAttributeDefinition.h"
#include "cad/AcDbCircle.h"
#include "cad/AcDbEllipse.h"
#include "cad/AcDbLine.h"
#include "cad/AcDbPolyline.h"
#include "cad/AcDbDatabase.h"
#include "cad/CadGeometry.h"
#include "cad/AcDbStub.h"
#include "cad/CadKeptGroups.h"
#include "cad/CadRbChain.h"
#include "cad/CadUndoLog.h"
#include "view/AcDbEntityDraw.h"
#include "selection/CadSelectionOutline.h"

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
namespace {
// The first three terms of entry (r, 3) of a * b, summed as operator* sums them.
double firstTerms(const AcGeMatrix3d& a, const AcGeMatrix3d& b, int r) {
  double s = 0;
  for (int k = 0; k < 3; ++k) s += a.entry[r][k] * b.entry[k][3];
  return s;
}

bool finiteAffine(const AcGeMatrix3d& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(m.entry[r][c])) return false;
  return m.entry[3][0] == 0 && m.entry[3][1] == 0 && m.entry[3][2] == 0 && m.entry[3][3] == 1;
}

// What a reference's transform, translation * ocs * turn * scale * translation back from the
// block's origin, owes to all but its position, kept for the last few frames asked: a plan's
// references come from a few blocks at a few turns.
//
// With every factor finite and affine (its last row 0 0 0 1), each product's sums over the last
// row leave out nothing but terms of +0 or -0, which change no sum begun at +0. So the product's
// 3 x 3 part does not depend on the position at all, and each product's last column is the sum of
// the first three terms (the same for every position) and the last column before it: with
// t0 = position, t(n) = first(n) + t(n-1), added in that order, the same numbers as the plain
// products'.
struct FrameOfReference {
  double key[10] = {};
  bool made = false;
  bool exact = false;
  AcGeMatrix3d ocs, turn, scale, back;
  AcGeMatrix3d product;  // the plain product at position 0: its 3 x 3 part and last row
  double first[4][3] = {};

  void make(const AcGeVector3d& normal, double rotation, const AcGeVector3d& scales, const AcGePoint3d& origin) {
    ocs = AcGeMatrix3d::planeToWorld(normal);
    turn = AcGeMatrix3d::rotation(rotation, AcGeVector3d::kZAxis);
    scale = AcGeMatrix3d();
    scale.entry[0][0] = scales.x;
    scale.entry[1][1] = scales.y;
    scale.entry[2][2] = scales.z;
    back = AcGeMatrix3d::translation(-origin.asVector());
    const AcGeMatrix3d at0;
    const AcGeMatrix3d* factors[4] = {&ocs, &turn, &scale, &back};
    exact = finiteAffine(at0);
    AcGeMatrix3d acc = at0;
    for (int n = 0; n < 4; ++n) {
      exact = exact && finiteAffine(*factors[n]);
      for (int r = 0; r < 3; ++r) first[n][r] = firstTerms(acc, *factors[n], r);
      acc = acc * *factors[n];
      exact = exact && finiteAffine(acc);
    }
    product = acc;
  }

  // False when a column on the way is not finite (a position near the largest numbers): then
  // the products' zero terms are not all zeros.
  bool at(const AcGePoint3d& pos, AcGeMatrix3d& out) const {
    out = product;
    for (int r = 0; r < 3; ++r) {
      double t = pos[r];
      for (int n = 0; n < 4; ++n) {
        if (!std::isfinite(t)) return false;
        t = first[n][r] + t;
      }
      out.entry[r][3] = t;
    }
    return true;
  }
};

// The frames kept, asked from the one last found.
struct FramesOfReference {
  static constexpr int kKept = 8;
  FrameOfReference frames[kKept];
  int last = 0, next = 0;

  const FrameOfReference& find(const double (&key)[10], const AcGeVector3d& normal, double rotation,
                               const AcGeVector3d& scales, const AcGePoint3d& origin) {
    for (int i = 0; i < kKept; ++i) {
      FrameOfReference& f = frames[(last + i) % kKept];
      if (f.made && std::memcmp(key, f.key, sizeof key) == 0) {
        last = (last + i) % kKept;
        return f;
      }
    }
    FrameOfReference& f = frames[next];
    f.make(normal, rotation, scales, origin);
    std::memcpy(f.key, key, sizeof key);
    f.made = true;
    last = next;
    next = (next + 1) % kKept;
    return f;
  }
};
}  // namespace

AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  AcGePoint3d origin;
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (btr) origin = btr->origin();
  thread_local FramesOfReference kept;
  const double key[10] = {m_normal.x, m_normal.y, m_normal.z, m_rotation, m_scale.x,
                          m_scale.y,  m_scale.z,  origin.x,   origin.y,   origin.z};
  const FrameOfReference& frame = kept.find(key, m_normal, m_rotation, m_scale, origin);
  AcGeMatrix3d fast;
  if (frame.exact && frame.at(m_pos, fast)) return fast;
  return AcGeMatrix3d::translation(m_pos.asVector()) * frame.ocs * frame.turn * frame.scale * frame.back;
}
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
  m_pos = m * origin;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* att) {
  AcDbObjectId id;
  return appendAttribute(id, att);
}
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
void AcDbBlockReference::ownedIds(AcDbObjectIdArray& ids) const {
  for (const auto& id : m_atts) ids.append(id);
}
Acad::ErrorStatus AcDbBlockReference::subTransformBy(const AcGeMatrix3d& m) {
  WRITE_CHECK
  AcGeMatrix3d t = m * blockTransform();
  Acad::ErrorStatus es = setBlockTransform(t);
  if (es != Acad::eOk) return es;
  for (const auto& id : m_atts) {
    AcDbStub* s = id.stub();
    if (!s || !s->object || s->erased) continue;
    if (database()) database()->undoLog().recordChange(s);
    bool was = s->writer;
    s->writer = true;
    s->touch();
    static_cast<AcDbEntity*>(s->object)->transformBy(m);
    s->writer = was;
  }
  for (auto& a : m_carried) a.transformBy(m);
  return Acad::eOk;
}

AcRxObject* AcDbBlockReference::clone() const {
  auto* c = static_cast<AcDbBlockReference*>(AcDbEntity::clone());
  // The attributes stay with this reference; the copy carries copies of them.
  c->m_atts.clear();
  for (const auto& id : m_atts) {
    if (!id.isValid() || id.isErased()) continue;
    auto* att = AcDbAttribute::cast(id.stub()->object);
    if (!att) continue;
    std::unique_ptr<AcRxObject> copy(att->clone());
    c->m_carried.push_back(*static_cast<AcDbAttribute*>(copy.get()));
  }
  return c;
}

Acad::ErrorStatus AcDbBlockReference::appendCarriedAttributes() {
  WRITE_CHECK
  std::vector<AcDbAttribute> carried;
  carried.swap(m_carried);
  for (const auto& a : carried) {
    auto* att = new AcDbAttribute(a);
    Acad::ErrorStatus es = appendAttribute(att);
    if (es != Acad::eOk) {
      delete att;
      return es;
    }
    att->close();
  }
  return Acad::eOk;
}

void AcDbBlockReference::forEachSubent(const std::function<void(AcDbEntity&)>& change) {
  for (const auto& id : m_atts) {
    AcDbStub* s = id.stub();
    if (!s || !s->object || s->erased) continue;
    if (database()) database()->undoLog().recordChange(s);
    change(*static_cast<AcDbEntity*>(s->object));
  }
  for (auto& a : m_carried) change(a);
}
namespace {
// The blocks whose extents are being taken on this thread, outermost first: a block that
// inserts itself, directly or through others, adds nothing the second time round.
thread_local std::vector<AcDbStub*> t_blocksInProgress;

// Whether the transform takes every box along the axes to a box along the axes, corner to
// corner, and keeps arcs arcs: each axis goes to one axis by the same scale (turns by quarter
// turns, mirrors, even scales). The cosine of a quarter turn is not quite 0: a term this small
// beside its row's largest moves a corner by nothing a drawing can show.
bool keepsBoxesAlongAxes(const AcGeMatrix3d& x) {
  double scale = 0;
  for (int r = 0; r < 3; ++r) {
    const double largest = std::max({std::fabs(x.entry[r][0]), std::fabs(x.entry[r][1]), std::fabs(x.entry[r][2])});
    int nonZero = 0;
    for (int c = 0; c < 3; ++c) nonZero += std::fabs(x.entry[r][c]) > 1e-12 * largest;
    if (nonZero != 1) return false;
    if (r == 0) scale = largest;
    if (std::fabs(largest - scale) > 1e-12 * scale) return false;
  }
  return x.entry[3][0] == 0.0 && x.entry[3][1] == 0.0 && x.entry[3][2] == 0.0 && x.entry[3][3] == 1.0;
}

// Curves whose extents are those of their points: under a transform that keeps boxes along the
// axes, the extents of the transformed curve are the transformed extents.
bool extentsFollowBoxes(const AcDbEntity* ent) {
  return AcDbLine::cast(ent) || AcDbPolyline::cast(ent) || AcDbArc::cast(ent) || AcDbCircle::cast(ent);
}
}  // namespace

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& e) const {
  e = AcDbExtents();
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (!btr) return Acad::eInvalidExtents;
  AcDbStub* self = m_block.stub();
  if (std::find(t_blocksInProgress.begin(), t_blocksInProgress.end(), self) != t_blocksInProgress.end())
    return Acad::eInvalidExtents;
  t_blocksInProgress.push_back(self);
  struct Leave {
    ~Leave() { t_blocksInProgress.pop_back(); }
  } leave;
  AcGeMatrix3d x = blockTransform();
  const bool boxesAlongAxes = keepsBoxesAlongAxes(x);
  bool any = false;
  for (const auto& id : btr->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* ent = AcDbEntity::cast(id.stub()->object);
    if (!ent || AcDbAttributeDefinition::cast(ent)) continue;
    AcDbEntity* copy = nullptr;
    AcDbExtents sub;
    if (boxesAlongAxes && extentsFollowBoxes(ent)) {
      // A symbol placed upright, turned by quarter turns or mirrored: no copy needed, and the
      // entity's own box, the same for every reference to the block, is kept between them.
      if (CadEntityBoxes::shared().ownExtents(id.stub(), ent, sub) && sub.transformBy(x) == Acad::eOk) {
        e.addExt(sub);
        any = true;
      }
    } else if (ent->getTransformedCopy(x, copy) == Acad::eOk) {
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
namespace {
// A circle or arc as an elliptical arc of the same points, its major axis along the plane's X
// axis (where angles are measured from), so a scale along the block's axes keeps it exact.
AcDbEllipse* asEllipse(const AcDbEntity* ent) {
  AcGePoint3d c;
  AcGeVector3d n;
  double r = 0, start = 0, end = 2 * M_PI;
  if (auto* circle = AcDbCircle::cast(ent)) {
    c = circle->center();
    n = circle->normal();
    r = circle->radius();
  } else if (auto* arc = AcDbArc::cast(ent)) {
    c = arc->center();
    n = arc->normal();
    r = arc->radius();
    start = arc->startAngle();
    end = arc->endAngle();
    if (end <= start) end += 2 * M_PI;
  } else {
    return nullptr;
  }
  AcGeVector3d major = AcGeMatrix3d::planeToWorld(n) * AcGeVector3d::kXAxis * r;
  auto* e = new AcDbEllipse(c, n, major, 1.0, start, end);
  e->setPropertiesFrom(ent);
  e->setXDataChain(ent->xDataChain());
  return e;
}

// An attribute as the text it shows.
AcDbText* asText(const AcDbAttribute& att) {
  auto* t = new AcDbText(att);
  t->attachStub(nullptr);
  t->setOwnerId(AcDbObjectId());
  t->setExtensionDictionaryId(AcDbObjectId());
  t->setKeptGroups(CadKeptGroupsPtr());
  return t;
}
}  // namespace

Acad::ErrorStatus AcDbBlockReference::explode(AcDbVoidPtrArray& out) const {
  auto* btr = m_block.isValid() ? AcDbBlockTableRecord::cast(m_block.stub()->object) : nullptr;
  if (!btr) return Acad::eInvalidInput;
  AcGeMatrix3d x = blockTransform();
  AcDbVoidPtrArray made;
  auto fail = [&made](Acad::ErrorStatus es) {
    for (auto* p : made) delete static_cast<AcDbObject*>(p);
    return es;
  };
  for (const auto& id : btr->entityIds()) {
    if (!id.isValid() || id.isErased()) continue;
    auto* ent = AcDbEntity::cast(id.stub()->object);
    if (!ent || AcDbAttributeDefinition::cast(ent)) continue;
    AcDbEntity* copy = nullptr;
    Acad::ErrorStatus es = ent->getTransformedCopy(x, copy);
    if (es == Acad::eCannotScaleNonUniformly) {
      if (AcDbEllipse* e = asEllipse(ent)) {
        es = e->transformBy(x);
        if (es == Acad::eOk)
          copy = e;
        else
          delete e;
      }
    }
    if (es != Acad::eOk) return fail(es);
    // Entities on layer 0 and "by block" properties take the reference's.
    if (copy->colorIndex() == 0) copy->setColorIndex(colorIndex());
    auto* lay = ent->layerId().isValid() ? AcDbLayerTableRecord::cast(ent->layerId().stub()->object) : nullptr;
    if (lay && lay->name() == L"0") copy->setLayer(layerId());
    made.append(copy);
  }
  // The attributes are already placed in the drawing: they become texts where they stand.
  for (const auto& id : m_atts) {
    if (!id.isValid() || id.isErased()) continue;
    auto* att = AcDbAttribute::cast(id.stub()->object);
    if (att && !att->isInvisible()) made.append(asText(*att));
  }
  for (const auto& att : m_carried)
    if (!att.isInvisible()) made.append(asText(att));
  out.append(made);
  return Acad::eOk;
}

namespace {
// The blocks whose references are being intersected on this thread: a block met again inside
// itself adds nothing, so cyclic nesting ends.
thread_local std::vector<AcDbStub*> t_blocksIntersecting;
}  // namespace

Acad::ErrorStatus AcDbBlockReference::meetContents(const AcDbEntity* other, AcDb::Intersect type,
                                                   const AcGePlane* plane, AcGePoint3dArray& points) const {
  if (!other) return Acad::eNullEntityPointer;
  AcDbStub* self = m_block.stub();
  if (std::find(t_blocksIntersecting.begin(), t_blocksIntersecting.end(), self) != t_blocksIntersecting.end())
    return Acad::eOk;
  AcDbVoidPtrArray pieces;
  Acad::ErrorStatus es = explode(pieces);
  if (es != Acad::eOk) return es;
  t_blocksIntersecting.push_back(self);
  for (void* p : pieces) {
    std::unique_ptr<AcDbEntity> piece(static_cast<AcDbEntity*>(p));
    // Pieces of kinds that meet nothing (texts, points) add nothing.
    if (plane)
      piece->intersectWith(other, type, *plane, points);
    else
      piece->intersectWith(other, type, points);
  }
  t_blocksIntersecting.pop_back();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::intersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                                    AcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {
  return meetContents(other, type, nullptr, points);
}

Acad::ErrorStatus AcDbBlockReference::intersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                                    const AcGePlane& projPlane, AcGePoint3dArray& points,
                                                    Adesk::GsMarker, Adesk::GsMarker) const {
  return meetContents(other, type, &projPlane, points);
}

Adesk::Boolean AcDbBlockReference::subWorldDraw(AcGiWorldDraw* wd) {
  EntityDraw::drawReference(this, wd);
  return true;
}

// (the table of boxes keeps a reference's box by what its block draws from, not as kOwnData)
void AcDbBlockReference::addSelectionOutline(const CadSelectionOutline& outline, const AcGeMatrix3d& m,
                                             AcDbObjectId inherited, int depth, CadSelectionShape& out) const {
  outline.addReference(this, m, inherited, depth, out);
}
