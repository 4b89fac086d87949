#pragma once
// The host's own commands that scripts and the suite's helpers send: LAYER, UNDO, U, REDO, SETVAR, SELECT,
// ERASE, MOVE, COPY, BOUNDARY, REGION, LINE, CIRCLE, ZOOM, PAN, MSLIDE, VSLIDE, REDRAW, REGEN, STYLE, ARX, QSAVE,
// SAVEAS, RECOVER, WBLOCK, INSERT and PURGE, and PNGOUT.
#include <functional>
#include <string>

#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"
#include "cad/AdsCodes.h"

class AcDbEntity;
class AcDbLayerTableRecord;
class CadCommandLine;
class CadSelectionSets;

class CadBuiltinCommands {
 public:
  // Prompts are asked on the command line; SELECT leaves its choice as the previous selection.
  CadBuiltinCommands(CadCommandLine& commandLine, CadSelectionSets& selection)
      : m_commandLine(commandLine), m_selection(selection) {}

  // The result of the command of that name (upper case); kUnknown when the host has none.
  int run(const std::wstring& name);
  // Whether the host has a command of that name (upper case).
  static bool knows(const std::wstring& name);
  // Whether that command of the host may run inside another command's prompt ('LAYER).
  static bool isTransparent(const std::wstring& name);
  static constexpr int kUnknown = RTERROR - 1000;

 private:
  // Each layer whose name matches one of the patterns; the change runs with the record open for write.
  int forLayers(const std::wstring& patterns, const std::function<void(AcDbLayerTableRecord*)>& f);
  AcDbObjectId makeLayer(const std::wstring& name);
  int layer();
  int layerColor(int& color);
  int renameLayer();
  void listLayers(const std::wstring& patterns);
  int undo();
  int undoOne();
  int redo();
  int setvar();
  int select();
  int erase();
  int move();
  int copy();
  int boundary();
  int region();
  AcDbObjectId append(AcDbEntity* e);
  // Asks for a point until one (or one of the keywords) is given, refusing other answers with the
  // host's message: RTNORM with the point (which becomes the last point), RTKWORD with the keyword,
  // RTNONE for an empty answer, RTCAN. From a base, the rubber band runs from it to the cursor.
  int getPoint(const std::wstring& prompt, const std::wstring& keywords, AcGePoint3d& p, std::wstring& keyword,
               const AcGePoint3d* base = nullptr);
  int line();
  int circle();
  int arx();
  int save(bool as);
  int saveAs() { return save(true); }
  int quickSave() { return save(false); }
  int recover();
  int wblock();
  int insert();
  int purge();
  int nothing() { return RTNORM; }
  int zoom();
  int pan();
  int makeSlide();
  int viewSlide();
  // The drawing drawn again: a slide shown is gone.
  int redraw();
  int textStyle();
  int pngOut();
  // The host's commands by name (aliases included), for run and knows.
  struct Entry {
    const wchar_t* name;
    int (CadBuiltinCommands::*run)();
    bool transparent = false;
  };
  static const Entry* find(const std::wstring& name);

  CadCommandLine& m_commandLine;
  CadSelectionSets& m_selection;
};
