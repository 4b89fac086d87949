#pragma once
// Turns what the view shows into a slide: the model-space entities drawn through their worldDraw,
// those on layers off or frozen left out, each primitive projected onto the screen in dots,
// clipped to it and written as vectors (circles and arcs as chords, texts as the strokes of their
// glyphs) and solid fills, in their colours. And back: a slide's vectors and fills as primitives
// in world coordinates, fitted to the view, for VSLIDE to show.
#include <vector>

#include "cad/AcGePoint2d.h"
#include "cad/CadSlideFile.h"
#include "cad/CadTransientGraphics.h"
#include "cad/CadView.h"

class AcDbDatabase;

class CadSlideRecorder {
 public:
  // A slide of the host's screen as the view shows it.
  explicit CadSlideRecorder(const CadView& view);

  // Every visible model-space entity of the drawing.
  void addModelSpace(AcDbDatabase* db);
  // One primitive in the colour given (an index 1..255).
  void addPrimitive(const CadTransientGraphics::Primitive& p, int color);
  CadSlideFile& slide() { return m_slide; }

  // The slide's vectors and fills as the view shows them.
  static std::vector<CadTransientGraphics::Primitive> primitivesOf(const CadSlideFile& slide, const CadView& view);

 private:
  // A world point on the screen, in dots (not rounded, not clipped).
  AcGePoint2d toDots(const AcGePoint3d& world) const;
  void addPolyline(const std::vector<AcGePoint3d>& points);
  void addSegment(const AcGePoint2d& a, const AcGePoint2d& b);
  void addPolygon(const std::vector<AcGePoint3d>& points);
  void addText(const CadTransientGraphics::Primitive& p);

  CadSlideFile m_slide;
  AcGeMatrix3d m_toDisplay;
  AcGePoint2d m_center;
  double m_scale;  // dots per drawing unit
};
