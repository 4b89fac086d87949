#include "DrawBlkRefPointMonitor.h"

#include "AcDbUtils.h"
#include "AcGeUtils.h"
#include "MathUtils.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcGi.h"

namespace {

// The transform that puts the block's base point (its definition's origin) where the given
// transform puts the origin of the drawing.
AcGeMatrix3d FromBasePoint(AcDbObjectId blockId, const AcGeMatrix3d& xform) {
  AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
  if (block.openStatus() != Acad::eOk) return xform;
  return xform * AcGeMatrix3d::translation(-block->origin().asVector());
}
}  // namespace

Acad::ErrorStatus CDrawBlkRefPointMonitor::monitorInputPoint(const AcEdInputPoint& input,
                                                             AcEdInputPointMonitorResult&) {
  AcGiViewportDraw* draw = input.drawContext();
  if (!draw || m_blkTblRcdId.isNull() || !m_blkTblRcdId.isValid()) return Acad::eOk;
  const AcGePoint3d& cursor = input.computedPoint();
  if (m_bRotationMode) m_dRotation = AcGeUtils::GetAnticlockwiseAngle(AcGeVector3d(-1, 0, 0), m_ptBase - cursor);
  AcGeUtils::CalcMatrixByParam(m_dRotation, m_bMirrorX, m_bMirrorY, m_ptBase, m_matrix);
  AcDbBlockReference* ref = AcDbUtils::CreateBlockReference(m_blkTblRcdId, FromBasePoint(m_blkTblRcdId, m_matrix));
  if (!ref) return Acad::eInvalidInput;
  if (!m_bRotationMode) {
    // Scale 1 when the cursor is half the block's diagonal away; a block with no extent to
    // measure stays at scale 1.
    double scale = 1.0;
    AcDbExtents ext;
    if (ref->getGeomExtents(ext) == Acad::eOk) {
      const double half = ext.minPoint().distanceTo(ext.maxPoint()) / 2.0;
      if (!MathUtils::IsZero(half)) scale = cursor.distanceTo(m_ptBase) / half;
    }
    if (MathUtils::IsZero(scale)) scale = 0.001;
    m_dXScale = scale;
    m_dYScale = scale;
  }
  const AcGeVector3d s = ref->scaleFactors();
  ref->setScaleFactors(AcGeVector3d(s.x * m_dXScale, s.y * m_dYScale, s.z));
  ref->setDatabaseDefaults(acdbHostApplicationServices()->workingDatabase());
  draw->geometry().draw(ref);
  delete ref;
  return Acad::eOk;
}
