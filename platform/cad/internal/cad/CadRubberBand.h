#pragma once
// The rubber band of the point being asked: from the prompt's base point to the cursor, a line
// (the next point of LINE, a point or distance asked from a base) or the rectangle of two
// corners (acedGetCorner, ZOOM's window). The view draws it over the drawing and the temporary
// graphics; it is never part of the drawing. One prompt at a time asks: a prompt inside another
// (a transparent command's) has its own band and gives the outer one back when it ends.
#include "cad/CadApi.h"
#include "cad/AcGePoint3d.h"
#include "cad/CadTransientGraphics.h"

class CadView;

class KTN_CAD_API CadRubberBand {
 public:
  enum Kind { kNone, kLine, kRectangle };

  // The band for the time of a prompt, from its base (UCS, as the prompt was given it).
  class Scope {
   public:
    Scope(Kind kind, const AcGePoint3d& base);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Kind m_outerKind;
    AcGePoint3d m_outerBase;
  };

  static Kind kind();
  static AcGePoint3d base();
  // The band drawn to the cursor (UCS): a polyline in world coordinates, a rectangle's sides
  // along the screen's; false when no prompt asks for one.
  static bool primitive(const CadView& view, const AcGePoint3d& cursor, CadPrimitive& out);
};
