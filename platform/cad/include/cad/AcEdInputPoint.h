#pragma once
// What the host tells an input-point monitor about the cursor: the point it computed (no object
// snap here, so the raw point), the raw point, the last point given, the entities in the pick box
// at the cursor (topmost first), the document and the draw context its temporary graphics go into.
#include "CadApi.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class AcApDocument;
class AcGiViewportDraw;

class KTN_CAD_API AcEdInputPoint {
 public:
  AcEdInputPoint(AcApDocument* document, AcGiViewportDraw* drawContext, const AcGePoint3d& rawPoint,
                 const AcGePoint3d& computedPoint, const AcGePoint3d& lastPoint, int history = 0,
                 const AcDbObjectIdArray& picked = AcDbObjectIdArray())
      : m_doc(document),
        m_draw(drawContext),
        m_raw(rawPoint),
        m_computed(computedPoint),
        m_last(lastPoint),
        m_history(history),
        m_picked(picked) {}

  AcApDocument* document() const { return m_doc; }
  AcGiViewportDraw* drawContext() const { return m_draw; }
  bool pointComputed() const { return true; }
  int history() const { return m_history; }
  const AcGePoint3d& lastPoint() const { return m_last; }
  const AcGePoint3d& rawPoint() const { return m_raw; }
  const AcGePoint3d& grippedPoint() const { return m_raw; }
  const AcGePoint3d& cartesianSnappedPoint() const { return m_raw; }
  const AcGePoint3d& osnappedPoint() const { return m_computed; }
  const AcGePoint3d& computedPoint() const { return m_computed; }
  const AcDbObjectIdArray& pickedEntities() const { return m_picked; }

 private:
  AcApDocument* m_doc;
  AcGiViewportDraw* m_draw;
  AcGePoint3d m_raw, m_computed, m_last;
  int m_history;
  AcDbObjectIdArray m_picked;
};
