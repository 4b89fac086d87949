/*
 * Reads and writes an INSERT together with the ATTRIB records and the SEQEND that follow it. read
 * takes the position, normal, scales and rotation in one pass and hands the block name to the
 * reader. readFollowing then reads, stores and adopts each ATTRIB and keeps the SEQEND's groups on
 * the insert. write and writeFollowing emit only live attributes and reuse a kept SEQEND's handle
 * and groups.
 */
#include "DxfInsert.h"

#include <memory>

#include <vector>

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "DxfKindRegistry.h"
#include "cad/AcDbEntities.h"
#include "cad/CadKeptGroups.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
enum : int { kBlockName = 2, kScaleX = 41, kScaleY = 42, kScaleZ = 43 };

// Returns the valid, unerased ids in the reference's order. write and writeFollowing both use it,
// so the entities-follow flag agrees with the attributes written.
std::vector<AcDbObjectId> liveAttributes(const AcDbBlockReference* br) {
  std::vector<AcDbObjectId> atts;
  for (const auto& a : br->attributeIds())
    if (a.isValid() && !a.isErased()) atts.push_back(a);
  return atts;
}
// An end of sequence models nothing of its own.
class SequenceEnd : public DxfModels {
 public:
  bool models(const DxfRecord&, const DxfTag&) const override { return false; }
};
const SequenceEnd kSequenceEnd;
}  // namespace

AcDbEntity* DxfInsert::read(DxfDrawingReader& in, const DxfRecord& r) const {
  auto* b = new AcDbBlockReference();
  // One pass over the groups: each point's coordinates the last given, the other values the first.
  AcGePoint3d position, normal(0, 0, 1);
  AcGeVector3d s(1, 1, 1);
  double angle = 0;
  // taken[0..2] mark the x, y and z scales as seen, and taken[3] marks the angle.
  bool taken[4] = {};
  for (const DxfTag& t : r.tags()) {
    switch (t.code) {
      case kPoint:
      case kPoint + kY:
      case kPoint + kZ:
        r.takeCoordinate(t, kPoint, position);
        break;
      case kNormal:
      case kNormal + kY:
      case kNormal + kZ:
        r.takeCoordinate(t, kNormal, normal);
        break;
      case kScaleX:
        r.takeFirst(t, s.x, taken[0]);
        break;
      case kScaleY:
        r.takeFirst(t, s.y, taken[1]);
        break;
      case kScaleZ:
        r.takeFirst(t, s.z, taken[2]);
        break;
      case kAngle:
        r.takeFirst(t, angle, taken[3]);
        break;
      default:
        break;
    }
  }
  // The position is read in the plane of the unit normal and turned into world coordinates; write
  // turns it back with toPlane.
  AcGeVector3d n = DxfRecord::unitNormal(normal);
  b->setNormal(n);
  b->setPosition(DxfGeometry::toWorld(n, position));
  // A zero scale reads as 1: 41 = 0, 42 = 2 and no 43 give (1, 2, 1).
  if (s.x == 0) s.x = 1;
  if (s.y == 0) s.y = 1;
  if (s.z == 0) s.z = 1;
  b->setScaleFactors(s);
  b->setRotation(rad(angle));
  in.laterBlock(b, r, kBlockName);
  return b;
}

void DxfInsert::readFollowing(DxfDrawingReader& in, AcDbEntity* e, AcDbObjectId id, const DxfRecord& r) const {
  if (!r.integer(kEntitiesFollow)) return;
  auto* br = static_cast<AcDbBlockReference*>(e);
  const DxfEntityKind* attribute = DxfKindRegistry::entity("ATTRIB");
  while (in.at("ATTRIB")) {
    DxfRecord ar = in.nextRecord();
    AcDbEntity* a = attribute->read(in, ar);
    // Held until stored: its layer may find no handle left (HandlesSpent).
    std::unique_ptr<AcDbEntity> unstored(a);
    in.applyCommon(a, ar.common);
    // store takes the entity, and release keeps the unique_ptr from freeing it.
    AcDbObjectId aid = in.store(unstored.release(), ar.common);
    a->setKeptGroups(in.kept(ar, attribute));
    a->setOwnerId(id);
    br->adoptAttributeId(aid);
  }
  // A SEQEND is taken only after the attributes and is kept whole on the insert, so writeFollowing
  // can reuse it.
  if (in.at("SEQEND")) {
    DxfRecord sr = in.nextRecord();
    in.keepRecords(e, {in.keptRecord(sr, &kSequenceEnd)});
  }
}

void DxfInsert::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* br = static_cast<const AcDbBlockReference*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("INSERT", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbBlockReference");
  if (!liveAttributes(br).empty()) w.integer(kEntitiesFollow, 1);
  w.str(kBlockName, DxfDrawingWriter::nameOf(br->blockTableRecord()));
  w.point(kPoint, DxfGeometry::toPlane(br->normal(), br->position()));
  AcGeVector3d s = br->scaleFactors();
  // Scales of 1 and a zero rotation are left out; read takes absent ones as 1 and 0.
  if (s.x != 1) w.real(kScaleX, s.x);
  if (s.y != 1) w.real(kScaleY, s.y);
  if (s.z != 1) w.real(kScaleZ, s.z);
  if (br->rotation() != 0) w.real(kAngle, deg(br->rotation()));
  w.normal(br->normal());
}

void DxfInsert::writeFollowing(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  std::vector<AcDbObjectId> atts = liveAttributes(static_cast<const AcDbBlockReference*>(e));
  for (const auto& a : atts) out.entity(a, paper);
  if (atts.empty()) return;
  const CadKeptGroups::Record* k = nullptr;
  if (const CadKeptGroups* kept = e->keptGroups())
    for (const auto& r : kept->following)
      if (r.type == "SEQEND") k = &r;
  // at marks where the SEQEND's text starts, so keep can lay its kept groups among what is written
  // from there.
  size_t at = out.tags().position();
  // Without a kept SEQEND, the SEQEND gets a fresh handle and has the insert as its owner.
  if (k)
    out.recordStart("SEQEND", k->handle, id);
  else
    out.entityStart("SEQEND", e, paper, out.fresh(), id, false);
  if (k) out.keep(k->groups, at);
}

bool DxfInsert::models(const DxfRecord&, const DxfTag& t) const {
  static const DxfCodeSet kModelled({kName, 41, 42, 43, kAngle, kEntitiesFollow}, {kPoint, kNormal});
  return kModelled.has(t.code);
}
