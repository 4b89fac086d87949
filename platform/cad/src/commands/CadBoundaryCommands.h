#pragma once
// The host's BOUNDARY (and -BOUNDARY) and REGION commands.
//
// BOUNDARY asks for inner points until an empty answer; for each the smallest closed loop round
// it is found among the curves of the boundary set (lines, arcs, circles, polylines, ellipses
// and splines of the current space on layers that are shown, or the objects chosen under the
// advanced options), with the islands inside it when island detection is on. At the end each
// loop becomes a closed lightweight polyline on the current layer (arcs as bulges, ellipses and
// splines as chords), for each point its islands first and the loop round it last, so that the
// last entity is the boundary of the last point. A point no loop holds is refused and nothing
// is made for it; a point in a loop already found adds nothing.
//
// REGION makes a region of each closed curve chosen and of each loop of curves joined end to
// end, and erases the curves it used when DELOBJ is not 0.
#include <string>
#include <vector>

#include "cad/AcDbObjectId.h"

class CadCommandLine;
class CadSelectionSets;

class CadBoundaryCommands {
 public:
  CadBoundaryCommands(CadCommandLine& commandLine, CadSelectionSets& selection)
      : m_commandLine(commandLine), m_selection(selection) {}
  int boundary();
  int region();

 private:
  // The advanced options: the boundary set and island detection. RTNORM or RTCAN.
  int advancedOptions(std::vector<AcDbObjectId>& boundarySet, bool& ownSet, bool& islands);

  CadCommandLine& m_commandLine;
  CadSelectionSets& m_selection;
};
