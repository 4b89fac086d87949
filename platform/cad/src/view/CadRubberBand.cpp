/*
 * Holds one shared rubber band state, a kind and a base point, that each Scope sets for its
 * lifetime and puts back when it ends, so scopes nest if they end in reverse order. Every change
 * asks the current document for a repaint. primitive() turns the state and the cursor into a
 * polyline: a line, or a rectangle square to the screen.
 */
#include "cad/CadRubberBand.h"

#include "cad/AcApDocManager.h"
#include "cad/AcDbUcs.h"
#include "cad/CadView.h"
#include "cad/CadViewRepaint.h"

namespace {
CadRubberBand::Kind g_kind = CadRubberBand::kNone;
AcGePoint3d g_base;

AcGePoint3d toWorld(const AcGePoint3d& ucs) {
  ads_point a = {ucs.x, ucs.y, ucs.z}, w;
  // When the conversion fails, the point is used unchanged.
  return acdbUcs2Wcs(a, w, false) ? AcGePoint3d(w[0], w[1], w[2]) : ucs;
}

void repaint() {
  if (AcApDocument* doc = curDoc()) CadViewRepaint::request(doc);
}
}  // namespace

// The outer state is saved before being replaced so the destructor can restore it.
CadRubberBand::Scope::Scope(Kind kind, const AcGePoint3d& base) : m_outerKind(g_kind), m_outerBase(g_base) {
  g_kind = kind;
  g_base = base;
  repaint();
}

CadRubberBand::Scope::~Scope() {
  g_kind = m_outerKind;
  g_base = m_outerBase;
  repaint();
}

CadRubberBand::Kind CadRubberBand::kind() { return g_kind; }
AcGePoint3d CadRubberBand::base() { return g_base; }

bool CadRubberBand::primitive(const CadView& view, const AcGePoint3d& cursor, CadPrimitive& out) {
  if (g_kind == kNone) return false;
  out = CadPrimitive();
  out.kind = CadPrimitive::kPolyline;
  out.color = 7;
  const AcGePoint3d from = toWorld(g_base), to = toWorld(cursor);
  if (g_kind == kLine) {
    out.points = {from, to};
    return true;
  }
  // the rectangle's other corners where the screen's axes through the two meet
  const AcGeMatrix3d toDisplay = view.worldToDisplay(), toWorldFromDisplay = view.displayToWorld();
  // With a and b at display points (0,0) and (10,5), c1 is (10,0) and c2 is (0,5), both mapped
  // back to world.
  const AcGePoint3d a = toDisplay * from, b = toDisplay * to;
  const AcGePoint3d c1 = toWorldFromDisplay * AcGePoint3d(b.x, a.y, a.z);
  const AcGePoint3d c2 = toWorldFromDisplay * AcGePoint3d(a.x, b.y, a.z);
  // The first point is repeated to close the rectangle.
  out.points = {from, c1, to, c2, from};
  return true;
}
