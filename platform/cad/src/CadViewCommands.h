#pragma once
// The host's view commands: ZOOM (window, previous, extents, scale, centre) and PAN (by a
// displacement), both usable inside another command's prompt ('ZOOM, 'PAN). Points are asked in
// the current UCS; the view moves in display coordinates.
#include <string>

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
  int zoomScale(const std::wstring& text);
  int zoomCenter();
  // A UCS point in display coordinates.
  AcGePoint3d toDisplay(const AcGePoint3d& ucs) const;

  CadCommandLine& m_commandLine;
  CadView& m_view;
};
