// Free editor functions of the library: the working environment and undo marks, system
// variables, result-buffer chains, the command line, modules, undo groups, view corners and
// the user's selections.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcEd.h"

namespace AcUiUtils {

// Working environment (the library's snapshot must exist, that is, the library is loaded).
AFX_EXT_CLASS void Set0();
AFX_EXT_CLASS void Set1();
AFX_EXT_CLASS int ClearUNDO();
AFX_EXT_CLASS void UndoM();
AFX_EXT_CLASS void UndoB();

// System variables.
AFX_EXT_CLASS int SetCADVar(LPCTSTR name, int value);
AFX_EXT_CLASS int SetCADVar(LPCTSTR name, double value);
AFX_EXT_CLASS int SetCADVar(LPCTSTR name, LPCTSTR value);
AFX_EXT_CLASS int SetCADVar(LPCTSTR name, double* const point);
AFX_EXT_CLASS int SetCADVar(LPCTSTR name, AcGePoint3d point);
AFX_EXT_CLASS int GetCADVar(LPCTSTR name, int& value);
AFX_EXT_CLASS int GetCADVar(LPCTSTR name, double& value);
AFX_EXT_CLASS int GetCADVar(LPCTSTR name, double (&point)[3]);
AFX_EXT_CLASS int GetCADVar(LPCTSTR name, AcGePoint3d& point);
AFX_EXT_CLASS int GetCADVar(LPCTSTR name, CString& value);
AFX_EXT_CLASS int GetCADIntVar(LPCTSTR name);
AFX_EXT_CLASS double GetCADDblVar(LPCTSTR name);
AFX_EXT_CLASS AcGePoint3d GetCADPtVar(LPCTSTR name);
AFX_EXT_CLASS CString GetCADStrVar(LPCTSTR name);

// Result-buffer chains.
AFX_EXT_CLASS resbuf* GetRbXDXF(resbuf* chain, int code);
AFX_EXT_CLASS bool GetRbXDXF(resbuf* chain, int code, resbuf*& found);
AFX_EXT_CLASS short GetRbXDXFIndex(resbuf* chain, short code);
AFX_EXT_CLASS resbuf* AppendRb(resbuf*& head, resbuf* tail);

// Command line.
AFX_EXT_CLASS Acad::ErrorStatus RunCommand(LPCTSTR command);
AFX_EXT_CLASS Acad::ErrorStatus VirtualKeyEx(LPCTSTR text, bool activate, bool wrapUpInactiveDoc, bool echo);
AFX_EXT_CLASS Acad::ErrorStatus VirtualKey(LPCTSTR text, bool activate, bool wrapUpInactiveDoc, bool echo);
AFX_EXT_CLASS Acad::ErrorStatus VirtualReturn();
AFX_EXT_CLASS Acad::ErrorStatus VirtualEscape();
AFX_EXT_CLASS int EndCommand();

// Modules.
AFX_EXT_CLASS bool IsModuleLoaded(LPCTSTR name);
AFX_EXT_CLASS bool UnloadModule(LPCTSTR name);
AFX_EXT_CLASS int LoadModule(LPCTSTR path);

// Undo groups around a run of host commands.
AFX_EXT_CLASS void UndoMGS();
AFX_EXT_CLASS void UndoMGE();

// Corners of the current view (three reals each).
AFX_EXT_CLASS void GetScreenLBRT(double* const lowerLeft, double* const upperRight);

// The user's selections.
// What a selection prompt asks for: any number of entities, one entity, or one text with
// contents ("只能选择一个对象!", "只能选择一个文字!", "选择的文字内容为空!" and asked again).
enum class SelectWant { Many, One, Text };
// How a selection prompt ends. By default it asks again until something is chosen and only a
// cancel ends it; with endWhenEmpty, Enter, Space or a right click with nothing chosen (and any
// answer but a selection) ends it as the host's own selection prompts do.
struct SelectEnding {
  bool endWhenEmpty = false;
};
// The one selection loop under the prompts below; text is filled for SelectWant::Text.
AFX_EXT_CLASS bool SelectLoop(LPCTSTR prompt, const resbuf* filter, SelectWant want, SelectEnding ending,
                              AcDbObjectIdArray& ids, CString* text);
AFX_EXT_CLASS bool UserSelectEntities(LPCTSTR prompt, AcDbObjectIdArray& ids, const resbuf* filter = nullptr);
AFX_EXT_CLASS bool UserSelectSingleEntity(LPCTSTR prompt, AcDbObjectId& id, const resbuf* filter = nullptr);
AFX_EXT_CLASS bool UserSelectSingleText(LPCTSTR prompt, CString& text, AcDbObjectId& id);
AFX_EXT_CLASS bool UserSelectSingleText(LPCTSTR prompt, CString& text);
AFX_EXT_CLASS bool SelectEntities(const AcDbObjectIdArray& ids);

// Slide and block files, written through the host's commands (MSLIDE, WBLOCK) between an undo
// mark and an undo back to it; the name has no extension (".sld" and ".dwg" are added).
// The slide of the window between two points; false when the slide was not written.
AFX_EXT_CLASS bool CreateSlide(const CString& name, const AcGePoint3d& corner1, const AcGePoint3d& corner2);
// Asks for an insertion point and a window; writes the slide of the window and, with withBlock,
// a block drawing of the entities in it. False when an input is cancelled, nothing lies in the
// window or the slide was not written.
AFX_EXT_CLASS bool CreateSlide(const CString& name, bool withBlock);
// CreateSlide; with withBlock the block drawing is then read back, its references exploded and
// the drawing purged when asked, and saved again.
AFX_EXT_CLASS bool CreateSlideEx(const CString& name, bool withBlock, bool explode);
// The entities as a block drawing with that base point; false when the drawing was not written.
AFX_EXT_CLASS bool CreateBlock(const CString& name, const AcGePoint3d& basePoint, const AcDbObjectIdArray& ids);
// CreateBlock, then read back, exploded and purged when asked, and saved again.
AFX_EXT_CLASS bool CreateBlockEx(const CString& name, const AcGePoint3d& basePoint, const AcDbObjectIdArray& ids,
                                 bool explode);

}  // namespace AcUiUtils
