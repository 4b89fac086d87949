#pragma once
// The host's view commands: ZOOM (window, previous, extents, all, object, scale, centre) and PAN (by a
// displacement), both usable inside another command's prompt ('ZOOM, 'PAN). Points are asked in
// the current UCS; the view moves in display coordinates.
#include <string>
#include <vector>

#include "cad/AcDbExtents.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"

class CadCommandLine;
class CadView;

class CadViewCommands {
 public:
  CadViewCommands(CadCommandLine& commandLine, CadView& view) : m_commandLine(commandLine), m_view(view) {}
  int zoom();
  int pan();

 private:
  // RTNORM with a point (UCS), RTNONE for an empty answer, RTCAN; asks again after a bad answer.
  int askPoint(const std::wstring& prompt, AcGePoint3d& p);
  int zoomWindow(const AcGePoint3d& first);
  int zoomExtents();
  // The limits and the extents together.
  int zoomAll();
  // The extents of the entities chosen.
  int zoomObject();
  // A world box as the screen shows it, added to a display box.
  void addDisplayBox(const AcDbExtents& world, AcDbExtents& box) const;
  // What the view draws of the entities (erased ones skipped), added to a display box.
  void addEntityBoxes(const std::vector<AcDbObjectId>& ids, AcDbExtents& box) const;
  // Every entity of the current space.
  void addDrawingBox(AcDbExtents& box) const;
  // Shows a display box ("图形中没有对象。" when it is empty).
  int showBox(const AcDbExtents& box);
  int zoomScale(const std::wstring& text);
  int zoomCenter();
  // A UCS point in display coordinates.
  AcGePoint3d toDisplay(const AcGePoint3d& ucs) const;

  CadCommandLine& m_commandLine;
  CadView& m_view;
};
