// Draws drawing entities with plain GDI into a rectangle of a device context (a preview box of a
// dialog, say), scaled so that they fill it, on black, in the host's colour-index colours.
//
// Lines, arcs, circles, polylines, 2D solids and texts are drawn from their geometry; block
// references and regions are exploded and their pieces drawn; hatches draw their boundaries; any
// other curve is drawn as 50 chords.
//
// Entities given by id are kept as ids and opened for read each time they are drawn or measured,
// so an entity erased or closed in between is simply left out. Entities given by pointer stay the
// caller's: they must live while this object draws them.
#pragma once

#include <vector>

#include <ui/Afxwin.h>
#include <win/Platform.h>

#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"

class AcDbEntity;
class AcDbText;
class AcDbLine;
class AcDbArc;
class AcDbCircle;
class AcDbPolyline;
class AcDbSolid;
class AcDbCurve;
class AcDbHatch;

class AFX_EXT_CLASS CDrawEntityToDC {
 public:
  explicit CDrawEntityToDC(bool bStretch = true);
  // Detaches the device context (it stays the caller's); the entities are not deleted.
  virtual ~CDrawEntityToDC();
  CDrawEntityToDC(const CDrawEntityToDC&) = delete;
  CDrawEntityToDC& operator=(const CDrawEntityToDC&) = delete;

  void SetDC(HDC hDC, const CRect& rect);
  // Each id that opens for read: an entity, or every entity (erased ones left out) of a block
  // table record; other objects are left out. The window is fitted to what is kept.
  void SetVecData(const AcDbObjectIdArray& ids);
  // The caller's entities (null ones are left out when drawing).
  void SetVecData(const std::vector<AcDbEntity*>& entities);
  // A handle list ("1F|2A|...") of the working drawing.
  void SetVecData(LPCTSTR handleList);
  // Paints the rectangle black and draws the entities in order; false without a device context.
  bool DrawDC();

 private:
  // An entity of the list: by id (opened when used) or the caller's pointer.
  struct Item {
    AcDbObjectId id;
    AcDbEntity* entity = nullptr;
  };

  void SetDefaultPalette();
  COLORREF GetRGBColor(int index) const;
  void GetVecEntRect();
  CPoint GetDCPoint(double x, double y) const;
  CPoint GetDCPoint(const AcGePoint3d& pt) const { return GetDCPoint(pt.x, pt.y); }
  int GetTextHigh(double height) const;
  int GetTextWidth(const AcDbText* text) const;
  // Calls `use` with each entity of the list open (or the caller's pointer).
  template <class Use>
  void ForEachEntity(Use use) const;

  bool DrawEntity(const AcDbEntity* ent);
  bool DrawTextA(const AcDbText* text);
  bool DrawLine(const AcDbLine* line);
  bool DrawLineSeg(const AcGePoint3d& start, const AcGePoint3d& end);
  bool DrawArc(const AcDbArc* arc);
  bool DrawArcSet(const AcGePoint3d& center, double radius, const AcGePoint3d& start, const AcGePoint3d& end,
                  bool clockwise);
  bool DrawCircle(const AcDbCircle* circle);
  bool DrawPoly(const AcDbPolyline* poly);
  bool DrawSolid(const AcDbSolid* solid);
  bool DrawOtherCurve(const AcDbCurve* curve);
  // Block references and regions: exploded, each piece drawn and deleted.
  bool DrawBlock(const AcDbEntity* ent);
  bool DrawRegion(const AcDbEntity* ent) { return DrawBlock(ent); }
  bool DrawHatch(const AcDbHatch* hatch);

  CDC m_dc;
  std::vector<Item> m_vecEnt;
  CRect m_rect;
  bool m_bStretch;
  // The drawing region mapped onto the rectangle.
  double m_dMinY = 0, m_dMinX = 0, m_dMaxX = 0, m_dMaxY = 0;
  // Whether the window was fitted to at least one entity.
  bool m_bHasWindow = false;
  COLORREF m_colorTable[257];
};
