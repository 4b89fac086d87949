#include "DxfHatch.h"

#include <cmath>

#include "DxfCode.h"
#include "DxfCodeSet.h"
#include "DxfDrawingWriter.h"
#include "DxfGeometry.h"
#include "cad/AcDbEntities.h"

using namespace DxfCode;
using DxfGeometry::deg;
using DxfGeometry::rad;

namespace {
enum : int { kPatternName = 2, kScale = 41, kBulge = 42, kPatternAngle = 52 };
enum : int { kSolidFill = 70, kAssociative = 71, kPatternType = 76, kLoopCount = 91, kLoopType = 92 };
enum : int { kEdgeType = 72, kHasBulge = 72, kIsClosed = 73, kVertexCount = 93, kEdgeCount = 93 };
enum : int { kSourceCount = 97, kHatchStyle = 75, kPatternDouble = 77, kPatternLines = 78, kSeedCount = 98 };
enum : int { kRadius = 40, kCounterClockwise = 73 };
enum : int { kLineEdge = 1, kArcEdge = 2 };

// The loops: polyline loops as they are; edge loops with their lines and arcs as vertices with
// bulges. A loop with an arc edge whose angles are not finite numbers is not kept.
void readLoops(AcDbHatch* h, const DxfRecord& r) {
  const auto& tags = r.tags();
  size_t k = 0;
  while (k < tags.size() && tags[k].code != kLoopCount) ++k;
  if (k == tags.size()) return;
  long long loops = r.integerOf(tags[k]);
  ++k;
  for (long long n = 0; n < loops && k < tags.size(); ++n) {
    while (k < tags.size() && tags[k].code != kLoopType) ++k;
    if (k >= tags.size()) break;
    int type = (int)r.integerOf(tags[k++]);
    AcGePoint2dArray v;
    AcGeDoubleArray b;
    bool damaged = false;
    if (type & AcDbHatch::kPolyline) {
      bool hasBulge = false;
      long long count = 0;
      for (; k < tags.size(); ++k) {
        if (tags[k].code == kHasBulge) hasBulge = r.integerOf(tags[k]) != 0;
        if (tags[k].code == kVertexCount) {
          count = r.integerOf(tags[k]);
          ++k;
          break;
        }
      }
      // A vertex starts with its x; the count of a damaged file may claim more than follow.
      for (long long c = 0; c < count && k < tags.size() && tags[k].code == kPoint; ++c) {
        double x = r.realOf(tags[k++]), y = 0, bg = 0;
        if (k < tags.size() && tags[k].code == kPoint + kY) y = r.realOf(tags[k++]);
        if (hasBulge && k < tags.size() && tags[k].code == kBulge) bg = r.realOf(tags[k++]);
        v.append(AcGePoint2d(x, y));
        b.append(bg);
      }
    } else {
      long long edges = 0;
      while (k < tags.size() && tags[k].code != kEdgeCount) ++k;
      if (k < tags.size()) edges = r.integerOf(tags[k++]);
      for (long long e = 0; e < edges && k < tags.size(); ++e) {
        while (k < tags.size() && tags[k].code != kEdgeType) ++k;
        if (k >= tags.size()) break;
        int et = (int)r.integerOf(tags[k++]);
        // The edge's value of that code, stopping at the next edge or loop.
        auto get = [&](int code) {
          while (k < tags.size() && tags[k].code != code && tags[k].code != kEdgeType && tags[k].code != kSourceCount &&
                 tags[k].code != kLoopType)
            ++k;
          return k < tags.size() && tags[k].code == code ? r.realOf(tags[k++]) : 0.0;
        };
        if (et == kLineEdge) {
          double x = get(kPoint), y = get(kPoint + kY);
          get(kPoint2);
          get(kPoint2 + kY);
          v.append(AcGePoint2d(x, y));
          b.append(0);
        } else if (et == kArcEdge) {
          double cx = get(kPoint), cy = get(kPoint + kY), rr = get(kRadius), sa = rad(get(kAngle)),
                 ea = rad(get(kAngle2));
          bool ccw = get(kCounterClockwise) != 0;
          if (!ccw) {
            sa = -sa;
            ea = -ea;
          }
          double sw = ea - sa;
          if (!std::isfinite(sw)) {
            damaged = true;
            continue;
          }
          // The sweep in (0, 2pi]: whole turns dropped in one step, however many there are.
          if (sw <= 0) {
            sw = std::fmod(sw, 2 * M_PI);
            if (sw <= 0) sw += 2 * M_PI;
          }
          v.append(AcGePoint2d(cx + rr * std::cos(sa), cy + rr * std::sin(sa)));
          b.append(std::tan(sw / 4) * (ccw ? 1 : -1));
        }
      }
    }
    if (!damaged && v.length() >= 2) h->appendLoop(type & ~AcDbHatch::kPolyline, v, b);
  }
}

void writeLoop(DxfTagWriter& w, const AcDbHatch::Loop& l) {
  w.integer(kLoopType, l.type | AcDbHatch::kPolyline);
  bool bulges = false;
  for (int i = 0; i < l.bulges.length(); ++i) bulges |= l.bulges[i] != 0;
  w.integer(kHasBulge, bulges ? 1 : 0);
  w.integer(kIsClosed, 1);
  w.integer(kVertexCount, l.vertices.length());
  for (int i = 0; i < l.vertices.length(); ++i) {
    w.real(kPoint, l.vertices[i].x);
    w.real(kPoint + kY, l.vertices[i].y);
    if (bulges) w.real(kBulge, i < l.bulges.length() ? l.bulges[i] : 0);
  }
  w.integer(kSourceCount, 0);
}
}  // namespace

AcDbEntity* DxfHatch::read(DxfDrawingReader&, const DxfRecord& r) const {
  auto* h = new AcDbHatch();
  std::wstring pattern = r.text(kPatternName);
  h->setPattern((AcDbHatch::HatchPatternType)r.integer(kPatternType, 1), pattern.empty() ? L"SOLID" : pattern.c_str());
  h->setAssociative(r.integer(kAssociative) != 0);
  h->setElevation(r.point(kPoint).z);
  h->setNormal(r.normal());
  if (r.real(kScale, 1) > 0) h->setPatternScale(r.real(kScale, 1));
  h->setPatternAngle(rad(r.real(kPatternAngle)));
  readLoops(h, r);
  return h;
}

void DxfHatch::write(DxfDrawingWriter& out, const AcDbEntity* e, AcDbObjectId id, bool paper) const {
  auto* h = static_cast<const AcDbHatch*>(e);
  DxfTagWriter& w = out.tags();
  out.entityStart("HATCH", e, paper, id.handle(), e->ownerId());
  w.str(kSubclass, "AcDbHatch");
  w.point(kPoint, AcGePoint3d(0, 0, h->elevation()));
  w.vec(kNormal, h->normal());
  w.str(kPatternName, h->patternName());
  w.integer(kSolidFill, h->isSolidFill() ? 1 : 0);
  w.integer(kAssociative, h->associative() ? 1 : 0);
  w.integer(kLoopCount, h->numLoops());
  for (const auto& l : h->loops()) writeLoop(w, l);
  w.integer(kHatchStyle, 0);
  w.integer(kPatternType, h->patternType());
  if (!h->isSolidFill()) {
    w.real(kPatternAngle, deg(h->patternAngle()));
    w.real(kScale, h->patternScale());
    w.integer(kPatternDouble, 0);
    w.integer(kPatternLines, 0);
  }
  w.integer(kSeedCount, 0);
}

bool DxfHatch::models(const DxfRecord& r, const DxfTag& t) const {
  static const DxfCodeSet kModelled(
      {kPatternName, kSolidFill, kAssociative, kPatternType, kLoopCount, kLoopType, kEdgeType, kIsClosed, kVertexCount,
       kBulge, kRadius, kAngle, kAngle2, kSourceCount, kSoftPointer, kScale, kPatternAngle, 11, 21},
      {kPoint, kNormal});
  if (!kModelled.has(t.code)) return false;
  // The seed points after their count are kept.
  for (const DxfTag* p = r.tags().data(); p < &t; ++p)
    if (p->code == kSeedCount) return false;
  return true;
}
