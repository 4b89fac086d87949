#pragma once
// The primitives a draw context draws: polylines, polygons, circles, circular arcs, texts and
// whole drawables. Each is recorded in world coordinates, through the model transforms pushed so
// far, with the colour and layer of the context's traits (by block meaning the block reference
// being drawn).
#include "CadApi.h"
#include <vector>
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "AdsCodes.h"

// The host's record of what is drawn, and one primitive of it.
class CadTransientGraphics;
struct CadPrimitive;

class AcGiDrawable;
class AcGiCommonDraw;

namespace AcGiArcType {
enum Type { kAcGiArcSimple = 0, kAcGiArcSector, kAcGiArcChord };
}

class KTN_CAD_API AcGiGeometry {
 public:
  AcGiGeometry(const AcGiGeometry&) = delete;
  AcGiGeometry& operator=(const AcGiGeometry&) = delete;
  virtual ~AcGiGeometry() = default;

  Adesk::Boolean polyline(Adesk::UInt32 nbPoints, const AcGePoint3d* pVertexList, const AcGeVector3d* pNormal = nullptr,
                          Adesk::Int32 lBaseSubEntMarker = -1);
  // A filled polygon.
  Adesk::Boolean polygon(Adesk::UInt32 nbPoints, const AcGePoint3d* pVertexList);
  // A filled area of several loops (a solid hatch with its islands), filled by the even-odd rule;
  // loops of fewer than three points are left out.
  Adesk::Boolean filledLoops(const std::vector<std::vector<AcGePoint3d>>& loops);
  Adesk::Boolean circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal);
  Adesk::Boolean circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                             const AcGeVector3d& startVector, double sweepAngle,
                             AcGiArcType::Type arcType = AcGiArcType::kAcGiArcSimple);
  Adesk::Boolean text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      double height, double width, double oblique, const ACHAR* pMsg);
  // `width` is the width factor (0 taken as 1), `oblique` the slant in radians. A mirrored text is
  // drawn with its normal reversed: backward with the direction reversed too, upside down with it kept.
  // Draws a drawable (an entity) through its own worldDraw, in this context's transform.
  Adesk::Boolean draw(AcGiDrawable* pDrawable);
  // Where `text` puts a text through the transform m: the position, base-line direction,
  // normal, height, width factor and slant of the primitive it records (nothing else of it is
  // set). False when it records none (a normal or direction of no length).
  static bool placeText(const AcGeMatrix3d& m, const AcGePoint3d& position, const AcGeVector3d& normal,
                        const AcGeVector3d& direction, double height, double width, double oblique,
                        CadPrimitive& p);

  // Model transforms: what follows is drawn through the product of those pushed.
  Adesk::Boolean pushModelTransform(const AcGeMatrix3d& xform);
  Adesk::Boolean popModelTransform();
  AcGeMatrix3d getModelToWorldTransform() const { return m_stack.empty() ? AcGeMatrix3d() : m_stack.back(); }

 protected:
  AcGiGeometry(CadTransientGraphics& sink, AcGiCommonDraw& owner, const AcGeMatrix3d& base)
      : m_sink(sink), m_owner(owner), m_base(base) {}

 private:
  // A primitive of that kind (a CadPrimitive::Kind) with the traits of what is drawn next.
  CadPrimitive start(int kind) const;
  AcGeMatrix3d current() const { return m_stack.empty() ? m_base : m_stack.back(); }

  CadTransientGraphics& m_sink;
  AcGiCommonDraw& m_owner;
  AcGeMatrix3d m_base;
  std::vector<AcGeMatrix3d> m_stack;  // each entry the full product
};
