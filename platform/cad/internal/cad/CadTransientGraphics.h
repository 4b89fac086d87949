#pragma once
// What a document's input-point monitors drew while the cursor moved: temporary graphics, never
// part of the drawing, and the cursor's tool tip. They are kept until the cursor moves again, for
// the view to show and for tests to read.
#include "cad/CadApi.h"
#include <string>
#include <vector>
#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"
#include "cad/AcGeVector3d.h"

// One drawn primitive, in world coordinates.
struct CadPrimitive {
  enum Kind { kPolyline, kPolygon, kCircle, kArc, kText };
  Kind kind = kPolyline;
  std::vector<AcGePoint3d> points;  // polyline and polygon vertices
  // A polygon's further loops (a hatch's islands): the polygon and these are filled together by
  // the even-odd rule, so an island is a hole and an island inside it is filled again.
  std::vector<std::vector<AcGePoint3d>> loops;
  AcGePoint3d center;               // circle and arc centre; text position
  double radius = 0;
  AcGeVector3d normal = AcGeVector3d::kZAxis;
  AcGeVector3d startVector = AcGeVector3d::kXAxis;  // arc: from the centre to its start
  double sweep = 0;                                 // arc: anticlockwise about the normal
  std::wstring text;
  double height = 0;                              // text height
  AcGeVector3d direction = AcGeVector3d::kXAxis;  // text base-line direction
  double widthFactor = 1.0;                       // text: glyphs widened by this
  double oblique = 0.0;                           // text: slant off the vertical, radians
  Adesk::UInt16 color = 256;                      // colour index (256 by layer)
  AcDbObjectId layer;
  // The layer a by-layer colour is taken from when it is not `layer`: a by-block entity inside a
  // by-layer block reference takes the colour of the reference's layer.
  AcDbObjectId colorLayer;
};

class KTN_CAD_API CadTransientGraphics {
 public:
  using Primitive = CadPrimitive;

  void add(Primitive p) { m_items.push_back(std::move(p)); }
  void reserve(size_t n) { m_items.reserve(n); }
  // No primitives and no tool tip.
  void clear() {
    m_items.clear();
    m_tooltip.clear();
  }
  const std::vector<Primitive>& primitives() const { return m_items; }
  // Hands the primitives over, leaving none.
  std::vector<Primitive> take() { return std::move(m_items); }
  // How many primitives of one kind there are.
  int count(Primitive::Kind kind) const;

  // The tool tip the host shows beside the cursor (empty: none), and the cursor's world point.
  void setTooltip(const std::wstring& text, const AcGePoint3d& cursor) {
    m_tooltip = text;
    m_tooltipAt = cursor;
  }
  const std::wstring& tooltip() const { return m_tooltip; }
  const AcGePoint3d& tooltipPoint() const { return m_tooltipAt; }

 private:
  std::vector<Primitive> m_items;
  std::wstring m_tooltip;
  AcGePoint3d m_tooltipAt;
};
