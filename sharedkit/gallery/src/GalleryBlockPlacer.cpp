/*
 * Places references of one gallery block at points the user picks, again and again. Place loops on
 * the point prompt and passes each point to PlaceOnce. PlaceOnce inserts the block record,
 * optionally lets the user drag the scale and then the angle through the point monitor, and
 * inserts the reference with the resulting transform and scale. Each placement first sets an undo
 * mark, so the "B" keyword takes back the latest one.
 */
#include "GalleryBlockPlacer.h"

#include "cad/AcDbBlockReference.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcEd.h"

#include <cmath>

#include "AcGeUtils.h"
#include "AcUiUtils.h"
#include "DrawBlkRefPointMonitor.h"
#include "GalleryFolderReader.h"
#include "InputPointMonitorGuard.h"

namespace {

const double kPi = 3.14159265358979323846;

// The placement prompts take 2D points and refuse negative numbers (acedInitGet).
const int kPointInputControl = 68;

// The transform that puts the block's base point (its definition's origin) where the given
// transform puts the origin of the drawing.
AcGeMatrix3d FromBasePoint(AcDbObjectId blockId, const AcGeMatrix3d& xform) {
  // When the definition cannot be opened, its origin is taken as zero.
  AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
  if (block.openStatus() != Acad::eOk) return xform;
  // For example, a definition origin of (10,5,0) makes the definition's point (10,5) land where
  // xform puts the drawing's origin.
  return xform * AcGeMatrix3d::translation(-block->origin().asVector());
}

}  // namespace

CGalleryBlockPlacer::CGalleryBlockPlacer(CGalleryFolderReader& reader, CDrawBlkRefPointMonitor& monitor)
    : m_reader(reader), m_monitor(monitor) {}

// readSettings runs for each point, so settings changed between placements take effect. The result
// is the number of placements left after undos. The loop ends on a user break, on Enter or Esc, or
// when a placement fails.
int CGalleryBlockPlacer::Place(LPCTSTR lpszItem, const std::function<Settings()>& readSettings) {
  int count = 0;
  while (!acedUsrBrk()) {
    CString prompt = _T("\n指定布置点");
    if (count == 0) {
      prompt += _T(" <返回>:");
      // "B" is offered only after at least one placement.
      acedInitGet(kPointInputControl, nullptr);
    } else {
      prompt += _T("或 [回退(B)] <返回>:");
      acedInitGet(kPointInputControl, _T("B"));
    }
    ads_point point;
    const int result = acedGetPoint(nullptr, prompt, point);
    if (result == RTNORM) {
      if (!PlaceOnce(lpszItem, point, readSettings())) break;
      ++count;
    } else if (result == RTKWORD) {
      ACHAR keyword[133] = _T("");
      acedGetInput(keyword);
      // Undoes back to the mark set by the latest PlaceOnce.
      if (count > 0 && CString(keyword).CompareNoCase(_T("B")) == 0) {
        --count;
        AcUiUtils::UndoB();
      }
    } else {
      break;
    }
  }
  return count;
}

bool CGalleryBlockPlacer::PlaceOnce(LPCTSTR lpszItem, const double (&point)[3], const Settings& settings) {
  const AcGePoint3d base = AcGeUtils::UcsToWcs(AcGePoint3d(point[0], point[1], point[2]));
  // The mark comes before the insertion, so one undo removes the block record and the reference
  // together.
  AcUiUtils::UndoM();
  AcDbObjectId blockId;
  if (!m_reader.InsertBlockRecord(lpszItem, blockId)) return false;
  m_monitor.m_blkTblRcdId = blockId;
  m_monitor.m_ptBase = base;
  // Degrees become radians; for example, 90 gives π/2. An on-screen angle starts from 0.
  m_monitor.m_dRotation = settings.bAngleOnScreen ? 0.0 : settings.dAngle * kPi / 180.0;
  m_monitor.m_bMirrorX = settings.bMirrorX;
  m_monitor.m_bMirrorY = settings.bMirrorY;
  ads_point from = {point[0], point[1], point[2]}, to;

  double scaleX = settings.dScaleX, scaleY = settings.dScaleY;
  if (settings.bScaleOnScreen) {
    m_monitor.m_bRotationMode = false;
    m_monitor.m_dXScale = 1.0;
    m_monitor.m_dYScale = 1.0;
    int answer;
    {
      CInputPointMonitorGuard guard(&m_monitor);
      answer = acedGetPoint(from, _T("指定缩放比例:"), to);
    }
    // A cancelled scale prompt places the block at 1:1.
    if (answer != RTNORM) m_monitor.m_dXScale = m_monitor.m_dYScale = 1.0;
    scaleX = m_monitor.m_dXScale;
    scaleY = m_monitor.m_dYScale;
  }
  double rotation = m_monitor.m_dRotation;
  if (settings.bAngleOnScreen) {
    m_monitor.m_bRotationMode = true;
    m_monitor.m_dRotation = 0.0;
    // The scale stays what it became while the angle is shown.
    m_monitor.m_dXScale = scaleX;
    m_monitor.m_dYScale = scaleY;
    int answer;
    {
      CInputPointMonitorGuard guard(&m_monitor);
      answer = acedGetPoint(from, _T("指定旋转角度 <0>:"), to);
    }
    m_monitor.m_bRotationMode = false;
    // An empty or cancelled answer, or a point at the base, gives an angle of 0.
    rotation = 0.0;
    if (answer == RTNORM) {
      // The angle of the point answered, whether or not the cursor was seen getting there.
      const AcGePoint3d at = AcGeUtils::UcsToWcs(AcGePoint3d(to[0], to[1], to[2]));
      if (!at.isEqualTo(base)) rotation = std::atan2(at.y - base.y, at.x - base.x);
    }
  }

  AcGeMatrix3d xform;
  // The transform turns about the base point and mirrors as set.
  AcGeUtils::CalcMatrixByParam(rotation, settings.bMirrorX, settings.bMirrorY, base, xform);
  AcDbObjectId refId;
  if (!m_reader.InsertBlockReference(lpszItem, FromBasePoint(blockId, xform), nullptr, &refId)) return false;
  AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForWrite);
  if (ref.openStatus() == Acad::eOk) {
    const AcGeVector3d s = ref->scaleFactors();
    // The picked scale multiplies the scale the insertion gave; z is untouched. For example, an
    // inserted 2 and a picked 1.5 give 3.
    ref->setScaleFactors(AcGeVector3d(s.x * scaleX, s.y * scaleY, s.z));
  }
  // The result is true even when the reference could not be opened to scale it.
  return true;
}
