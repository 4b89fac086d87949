#pragma once
// The host's commands for block drawings: WBLOCK (a selection, a block or the whole drawing
// written as a drawing of its own), INSERT (a block of the drawing or a drawing file inserted as
// a block) and PURGE (unused blocks, layers, line types and text styles erased).
#include <string>

#include "cad/AcGePoint3d.h"

class CadCommandLine;
struct CadAnswer;

class CadBlockFileCommands {
 public:
  explicit CadBlockFileCommands(CadCommandLine& commandLine) : m_commandLine(commandLine) {}
  int wblock();
  int insert();
  int purge();

 private:
  // RTNORM with the point (or the default for an empty answer when one is given), RTCAN.
  int askPoint(const std::wstring& prompt, AcGePoint3d& p, const AcGePoint3d* dflt);
  // RTNORM with the number (the default for an empty answer), RTCAN.
  int askNumber(const std::wstring& prompt, double& value, double dflt);
  // True for the answer "Yes"; the default for an empty one.
  int askYesNo(const std::wstring& prompt, bool dflt, bool& yes);

  CadCommandLine& m_commandLine;
};
