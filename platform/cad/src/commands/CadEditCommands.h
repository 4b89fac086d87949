#pragma once
// The host's editing commands MOVE and COPY: a selection (a set handed over by acedCommand, or
// chosen at the prompt), a base point and second points, all in the current UCS.
#include <string>
#include <vector>

#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"
#include "cad/AcGeVector3d.h"

class CadCommandLine;
class CadSelectionSets;

class CadEditCommands {
 public:
  CadEditCommands(CadCommandLine& commandLine, CadSelectionSets& selection)
      : m_commandLine(commandLine), m_selection(selection) {}
  int move();
  int copy();

 private:
  // The entities chosen at the selection prompt that may be changed (those on locked layers are
  // left out and counted): RTNORM, with nothing chosen too; RTCAN.
  int choose(std::vector<AcDbObjectId>& ids);
  // RTNORM with a point, RTKWORD for the displacement keyword, RTNONE for an empty answer, RTCAN.
  int askPoint(const std::wstring& prompt, const std::wstring& keywords, AcGePoint3d& p);
  // The base point and the first displacement (UCS): RTNORM, RTNONE (nothing to move), RTCAN.
  // After "D" the displacement is asked for, and more is not asked (*done set).
  int askBase(const std::wstring& basePrompt, AcGePoint3d& base, AcGeVector3d& first, bool& done);
  // Moves the entities, or adds moved copies to the current space, by a UCS displacement.
  void apply(const std::vector<AcDbObjectId>& ids, const AcGeVector3d& ucsDisplacement, bool copies,
             std::vector<AcDbObjectId>* made);

  CadCommandLine& m_commandLine;
  CadSelectionSets& m_selection;
};
