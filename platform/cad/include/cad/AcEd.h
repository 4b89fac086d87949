#pragma once
// The editor's functions: command line, prompts, selection sets, system variables, entity
// lists, editor reactors.
#include <cstdarg>
#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcResbuf.h"

// Output on the command line.
int acutPrintf(const ACHAR* format, ...);
int acutPrintfV(const ACHAR* format, va_list args);

// Commands run now, with their answers ("\\" takes one answer from the user).
int acedCommand(int rtype, ...);
int acedCmd(const resbuf* args);
int acedGetFunCode();
// Function-like names (LISP functions) are not used by the suite.

// Prompts.
int acedInitGet(int flags, const ACHAR* keywords);
int acedGetInput(ACHAR* result);
int acedGetKword(const ACHAR* prompt, ACHAR* result);
int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result);
int acedGetInt(const ACHAR* prompt, int* result);
int acedGetReal(const ACHAR* prompt, ads_real* result);
int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result);
int acedGetCorner(const ads_point base, const ACHAR* prompt, ads_point result);
int acedGetDist(const ads_point base, const ACHAR* prompt, ads_real* result);
int acedGetAngle(const ads_point base, const ACHAR* prompt, ads_real* result);
int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point pickedPoint);
int acedPrompt(const ACHAR* text);

// Selection sets.
int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);
int acedSSAdd(const ads_name ename, const ads_name ss, ads_name result);
int acedSSDel(const ads_name ename, const ads_name ss);
int acedSSFree(const ads_name ss);
int acedSSLength(const ads_name ss, Adesk::Int32* len);
int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entity);
int acedSSMemb(const ads_name ename, const ads_name ss);
int acedSSNameX(resbuf** rbpp, const ads_name ss, Adesk::Int32 i, unsigned int flags = 0);
int acedSSSetFirst(const ads_name pset, const ads_name unused);
int acedSSGetFirst(resbuf** gset, resbuf** pset);
typedef resbuf* (*CadSSKwordCallback)(const ACHAR*);
int acedSSSetKwordCallbackPtr(CadSSKwordCallback cb);
int acedSSGetKwordCallbackPtr(CadSSKwordCallback* cb);
int acedSSSetOtherCallbackPtr(CadSSKwordCallback cb);
int acedSSGetOtherCallbackPtr(CadSSKwordCallback* cb);
// Wild-card match as the host does it (* ? # @ . ~ [ ] ` and "," between patterns), without case.
int acutWcMatch(const ACHAR* string, const ACHAR* pattern);
int acedRedraw(const ads_name ent, int mode);
int acedUpdateDisplay();

// System variables.
int acedGetVar(const ACHAR* name, resbuf* result);
int acedSetVar(const ACHAR* name, const resbuf* value);

// Entity lists and tables.
resbuf* acdbEntGet(const ads_name ent);
int acdbEntLast(ads_name result);
int acdbEntNext(const ads_name ent, ads_name result);
int acdbEntDel(const ads_name ent);
resbuf* acdbTblSearch(const ACHAR* table, const ACHAR* symbol, int setnext);
resbuf* acdbTblNext(const ACHAR* table, int rewind);

// Little geometry of the C interface.
void acutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result);
ads_real acutDistance(const ads_point a, const ads_point b);
ads_real acutAngle(const ads_point a, const ads_point b);

class AcEditorReactor {
 public:
  virtual ~AcEditorReactor() = default;
  virtual void commandWillStart(const ACHAR* cmdStr) {}
  virtual void commandEnded(const ACHAR* cmdStr) {}
  virtual void commandCancelled(const ACHAR* cmdStr) {}
  virtual void commandFailed(const ACHAR* cmdStr) {}
  virtual void lispWillStart(const ACHAR* firstLine) {}
  virtual void lispEnded() {}
  virtual void beginClose(AcDbDatabase*) {}
  virtual void saveComplete(AcDbDatabase*, const ACHAR*) {}
};

class AcEditor : public AcRxObject {
 public:
  static AcRxClass* desc();
  AcRxClass* isA() const override;
  void addReactor(AcEditorReactor* r);
  void removeReactor(AcEditorReactor* r);
};
AcEditor* acedEditorPtr();
#define acedEditor acedEditorPtr()

// Windows of the host (headless): the main frame and the drawing view of the current document.
// Null while the host has no windows; the view also while no drawing is open.
#include <win/Types.h>
class CFrameWnd;
class CWnd;
HWND adsw_acadMainWnd();
HWND adsw_acadDocWnd();
CWnd* acedGetAcadDwgView();
CFrameWnd* acedGetAcadFrame();
HWND acedGetAcadFrameWnd();
// Called once by a library of the host's user-interface classes when it is attached.
void InitAcUiDLL();
// How often InitAcUiDLL was called in this process.
int cadInitAcUiDLLCount();
