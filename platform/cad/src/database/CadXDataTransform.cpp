/*
 * Applies a transform to an object's extended data for the codes 1011-1013, 1041 and 1042. The
 * changes are made in a copy of the chain, the packed copy then replaces the kept chain, and the
 * working copy is released.
 */
#include "database/CadXDataTransform.h"

#include "cad/AcResbuf.h"
#include "cad/AcGePoint3d.h"
#include "cad/AcGeVector3d.h"
#include "cad/CadRbChain.h"

namespace {

constexpr int kWorldPoint = 1011, kWorldDisplacement = 1012, kWorldDirection = 1013, kDistance = 1041,
              kScaleFactor = 1042;

bool followsTransform(int code) {
  return code == kWorldPoint || code == kWorldDisplacement || code == kWorldDirection || code == kDistance ||
         code == kScaleFactor;
}

AcGeVector3d vectorOf(const resbuf* r) {
  return AcGeVector3d(r->resval.rpoint[0], r->resval.rpoint[1], r->resval.rpoint[2]);
}

template <class V>
void store(resbuf* r, const V& v) {
  r->resval.rpoint[0] = v.x;
  r->resval.rpoint[1] = v.y;
  r->resval.rpoint[2] = v.z;
}

}  // namespace

void cadTransformXData(AcDbObject& object, const AcGeMatrix3d& m) {
  // Most entities carry nothing that moves: their chains are left as they are kept.
  bool any = false;
  object.xDataChain().forEach([&](const resbuf* r) { any = any || followsTransform(r->restype); });
  if (!any) return;
  resbuf* chain = object.xDataChain().copy();
  // The scale is read once and multiplies every distance and scale factor: with a scale of 2, a
  // 1041 of 2.5 becomes 5.0.
  const double scale = m.scale();
  for (resbuf* r = chain; r; r = r->rbnext) {
    switch (r->restype) {
      case kWorldPoint: {
        AcGePoint3d p(r->resval.rpoint[0], r->resval.rpoint[1], r->resval.rpoint[2]);
        store(r, p.transformBy(m));
        break;
      }
      case kWorldDisplacement:
        store(r, vectorOf(r).transformBy(m));
        break;
      case kWorldDirection: {
        // A direction is turned as a vector, not moved by the translation, and then brought back
        // to unit length, so (0,3,0) becomes (0,1,0).
        AcGeVector3d d = vectorOf(r).transformBy(m);
        double length = d.length();
        // a null direction stays null
        if (length > 0) d = d / length;
        store(r, d);
        break;
      }
      case kDistance:
      case kScaleFactor:
        r->resval.rreal *= scale;
        break;
      default:
        break;
    }
  }
  object.setXDataChain(CadRbChain::packedCopy(chain));
  acutRelRb(chain);
}
