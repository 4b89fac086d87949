#pragma once
// The host's own commands that scripts and the suite's helpers send: LAYER, UNDO, SELECT,
// ERASE, LINE, CIRCLE, ARX, QSAVE, SAVEAS and RECOVER.
#include <functional>
#include <string>

#include "cad/AdsCodes.h"

class AcDbEntity;
class AcDbLayerTableRecord;
class AcDbObjectId;
class CadCommandLine;
class CadSelectionSets;
class CadUndoLog;

class CadBuiltinCommands {
 public:
  // Prompts are asked on the command line; SELECT leaves its choice as the previous selection.
  CadBuiltinCommands(CadCommandLine& commandLine, CadSelectionSets& selection)
      : m_commandLine(commandLine), m_selection(selection) {}

  // The result of the command of that name (upper case); kUnknown when the host has none.
  int run(const std::wstring& name);
  static constexpr int kUnknown = RTERROR - 1000;

 private:
  // Each layer whose name matches one of the patterns; the change runs with the record open for write.
  int forLayers(const std::wstring& patterns, const std::function<void(AcDbLayerTableRecord*)>& f);
  AcDbObjectId makeLayer(const std::wstring& name);
  int layer();
  int undoControl(CadUndoLog& log);
  int undo();
  int undoOne();
  int select();
  int erase();
  // Appends an entity to the current space; false when the space cannot be opened.
  bool append(AcDbEntity* e);
  int line();
  int circle();
  int arx();
  int save(bool as);
  int recover();

  CadCommandLine& m_commandLine;
  CadSelectionSets& m_selection;
};
