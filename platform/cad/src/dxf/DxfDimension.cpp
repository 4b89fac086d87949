/*
 * Reads and writes DIMENSION records. The low three bits of group 70 pick the kind. On reading,
 * the kind chooses which object is built and how points 10, 13, 14, 15 and 16 map onto it. On
 * writing, the object's class picks the kind and the same mapping runs the other way. The style
 * and block names are handed to the reader's laterDimension.
 */
#include "DxfDimension.h"

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingReader.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
enum : int { kBlockName = 2, kStyleName = 3, kDefinition = 10, kTextPosition = 11 };
enum : int { kPoint13 = 13, kPoint14 = 14, kPoint15 = 15, kPoint16 = 16, kLeaderLength = 40 };
enum : int {
  // The mask keeps bits 0-2 for the kind; 32 and 64 are separate bits on top. For example, 38 =
  // 32|6 is an ordinate dimension, and 102 = 64|32|6 is an ordinate dimension on the X axis.
  kTypeMask = 7,
  kRotated = 0,
  kAligned = 1,
  kAngular2Line = 2,
  kDiameter = 3,
  kRadius = 4,
  kAngular3Point = 5,
  kOrdinate = 6,
  kBlockIsThisOnly = 32,
  kOrdinateX = 64
};
}  // namespace

AcDbEntity* DxfDimension::read(DxfDrawingReader& in, const DxfRecord& r) const {
  long long flags = r.integer(kFlags);
  // All four common points are read up front; each case uses only the ones its kind needs.
  AcGePoint3d def = r.point(kDefinition), p13 = r.point(kPoint13), p14 = r.point(kPoint14), p15 = r.point(kPoint15);
  AcDbDimension* d = nullptr;
  switch ((int)(flags & kTypeMask)) {
    case kRotated:
      // For a rotated dimension, 50 (degrees) becomes its rotation, 13 and 14 are its
      // extension-line points, and 10 is its dimension-line point.
      d = new AcDbRotatedDimension(rad(r.real(kAngle)), p13, p14, def, nullptr);
      break;
    case kAligned:
      d = new AcDbAlignedDimension(p13, p14, def, nullptr);
      break;
    // For a radius, 10 is the centre, 15 the chord point and 40 the leader length.
    case kRadius: {
      auto* x = new AcDbRadialDimension();
      x->setCenter(def);
      x->setChordPoint(p15);
      x->setLeaderLength(r.real(kLeaderLength));
      d = x;
      break;
    }
    // For a diameter, 10 is the far chord point instead of a centre.
    case kDiameter: {
      auto* x = new AcDbDiametricDimension();
      x->setFarChordPoint(def);
      x->setChordPoint(p15);
      x->setLeaderLength(r.real(kLeaderLength));
      d = x;
      break;
    }
    case kAngular3Point: {
      auto* x = new AcDb3PointAngularDimension();
      x->setArcPoint(def);
      x->setXLine1Point(p13);
      x->setXLine2Point(p14);
      x->setCenterPoint(p15);
      d = x;
      break;
    }
    // For a two-line angle, 13 and 14 are the first line, 15 and 10 the second line, and 16 the
    // arc point.
    case kAngular2Line: {
      auto* x = new AcDb2LineAngularDimension();
      x->setXLine1Start(p13);
      x->setXLine1End(p14);
      x->setXLine2Start(p15);
      x->setXLine2End(def);
      x->setArcPoint(r.point(kPoint16));
      d = x;
      break;
    }
    case kOrdinate: {
      auto* x = new AcDbOrdinateDimension();
      x->setOrigin(def);
      x->setDefiningPoint(p13);
      x->setLeaderEndPoint(p14);
      // Bit 64 chooses the X axis; without it the dimension measures along Y.
      if (flags & kOrdinateX)
        x->useXAxis();
      else
        x->useYAxis();
      d = x;
      break;
    }
    default:
      // The mask leaves 0-7, so only kind 7 lands here.
      return nullptr;  // kept as the drawing held it
  }
  // The text, the text position and the normal are common to every kind and are set once the
  // kind's object exists.
  d->setDimensionText(r.text(kText).c_str());
  d->setTextPosition(r.point(kTextPosition));
  d->setNormal(r.normal());
  // The style (3) and block (2) are passed to the reader as names, not looked up here.
  in.laterDimension(d, r.text(kStyleName), r.text(kBlockName));
  return d;
}

void DxfDimension::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* dm = static_cast<const AcDbDimension*>(e);
  DxfTagWriter& w = out.tags();
  // A dimension matching none of the casts below is written as aligned with a default definition
  // point.
  int type = kAligned;
  AcGePoint3d def;
  if (auto* x = AcDbAlignedDimension::cast(e)) {
    // A rotated dimension passes the aligned cast, so it is told apart inside this branch; the
    // second chain below relies on the same.
    type = AcDbRotatedDimension::cast(e) ? kRotated : kAligned;
    def = x->dimLinePoint();
  } else if (auto* x = AcDbRadialDimension::cast(e)) {
    type = kRadius;
    def = x->center();
  } else if (auto* x = AcDbDiametricDimension::cast(e)) {
    type = kDiameter;
    def = x->farChordPoint();
  } else if (auto* x = AcDb3PointAngularDimension::cast(e)) {
    type = kAngular3Point;
    def = x->arcPoint();
  } else if (auto* x = AcDb2LineAngularDimension::cast(e)) {
    type = kAngular2Line;
    def = x->xLine2End();
  } else if (auto* x = AcDbOrdinateDimension::cast(e)) {
    type = kOrdinate | (x->isUsingXAxis() ? kOrdinateX : 0);
    def = x->origin();
  }
  out.entityStart("DIMENSION", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbDimension");
  w.str(kBlockName, DxfDrawingWriter::nameOf(dm->dimBlockId()));
  w.point(kDefinition, def);
  w.point(kTextPosition, dm->textPosition());
  // Bit 32 is always written with the kind: a rotated dimension writes 32, and an ordinate
  // dimension on the X axis writes 102.
  w.integer(kFlags, kBlockIsThisOnly | type);
  w.str(kText, dm->dimensionTextConst());
  w.str(kStyleName, DxfDrawingWriter::nameOf(dm->dimensionStyle(), L"Standard"));
  w.normal(dm->normal());
  if (auto* x = AcDbAlignedDimension::cast(e)) {
    w.str(kSubclass, "AcDbAlignedDimension");
    w.point(kPoint13, x->xLine1Point());
    w.point(kPoint14, x->xLine2Point());
    // For a rotated dimension, the angle follows the aligned points and comes before its own
    // subclass marker.
    if (auto* rd = AcDbRotatedDimension::cast(e)) {
      w.real(kAngle, deg(rd->rotation()));
      w.str(kSubclass, "AcDbRotatedDimension");
    }
  } else if (auto* x = AcDbRadialDimension::cast(e)) {
    w.str(kSubclass, "AcDbRadialDimension");
    w.point(kPoint15, x->chordPoint());
    // A leader length of zero is left out, for both radius and diameter.
    if (x->leaderLength() != 0) w.real(kLeaderLength, x->leaderLength());
  } else if (auto* x = AcDbDiametricDimension::cast(e)) {
    w.str(kSubclass, "AcDbDiametricDimension");
    w.point(kPoint15, x->chordPoint());
    if (x->leaderLength() != 0) w.real(kLeaderLength, x->leaderLength());
  } else if (auto* x = AcDb3PointAngularDimension::cast(e)) {
    w.str(kSubclass, "AcDb3PointAngularDimension");
    w.point(kPoint13, x->xLine1Point());
    w.point(kPoint14, x->xLine2Point());
    w.point(kPoint15, x->centerPoint());
  } else if (auto* x = AcDb2LineAngularDimension::cast(e)) {
    w.str(kSubclass, "AcDb2LineAngularDimension");
    w.point(kPoint13, x->xLine1Start());
    w.point(kPoint14, x->xLine1End());
    w.point(kPoint15, x->xLine2Start());
    w.point(kPoint16, x->arcPoint());
  } else if (auto* x = AcDbOrdinateDimension::cast(e)) {
    w.str(kSubclass, "AcDbOrdinateDimension");
    w.point(kPoint13, x->definingPoint());
    w.point(kPoint14, x->leaderEndPoint());
  }
}

bool DxfDimension::models(const DxfRecord&, const DxfTag& t) const {
  // The flags are kept as they came (the text's placement and other bits beside the kind).
  static const DxfCodeSet kModelled({kBlockName, kStyleName, kText, kAngle, kLeaderLength},
                                    {kDefinition, kTextPosition, kPoint13, kPoint14, kPoint15, kPoint16, kNormal});
  return kModelled.has(t.code);
}
