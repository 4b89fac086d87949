#pragma once
// The editor's functions: command line, prompts, selection sets, system variables, entity
// lists, editor reactors.
#include "CadApi.h"
#include "AcCmColor.h"
#include <cstdarg>
#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcResbuf.h"
#include "CadViewFunctions.h"

// Output on the command line.
KTN_CAD_API int acutPrintf(const ACHAR* format, ...);
KTN_CAD_API int acutPrintfV(const ACHAR* format, va_list args);

// Commands run now, with their answers ("\\" takes one answer from the user).
KTN_CAD_API int acedCommand(int rtype, ...);
KTN_CAD_API int acedCmd(const resbuf* args);
KTN_CAD_API int acedGetFunCode();
// Function-like names (LISP functions) are not used by the suite.

// Prompts.
KTN_CAD_API int acedInitGet(int flags, const ACHAR* keywords);
KTN_CAD_API int acedGetInput(ACHAR* result);
KTN_CAD_API int acedGetKword(const ACHAR* prompt, ACHAR* result);
KTN_CAD_API int acedGetString(int cronly, const ACHAR* prompt, ACHAR* result);
KTN_CAD_API int acedGetInt(const ACHAR* prompt, int* result);
KTN_CAD_API int acedGetReal(const ACHAR* prompt, ads_real* result);
KTN_CAD_API int acedGetPoint(const ads_point base, const ACHAR* prompt, ads_point result);
KTN_CAD_API int acedGetCorner(const ads_point base, const ACHAR* prompt, ads_point result);
KTN_CAD_API int acedGetDist(const ads_point base, const ACHAR* prompt, ads_real* result);
KTN_CAD_API int acedGetAngle(const ads_point base, const ACHAR* prompt, ads_real* result);
KTN_CAD_API int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point pickedPoint);
KTN_CAD_API int acedPrompt(const ACHAR* text);
// One event of the keyboard or the mouse: track holds the flags 1 (report mouse moves), 2 (every
// key), 4 (*type names the cursor on the way in: 0 crosshair, 1 none, 2 pick box) and 8 (no
// message when the cursor leaves the drawing area). On the way out *type is the
// kind of input (2 key, 3 pick, 5 mouse moved, 25 right button). RTCAN on Esc and at the end of
// the input.
KTN_CAD_API int acedGrRead(int track, int* type, resbuf* result);
// 1 when the user pressed Esc and no prompt has answered it yet (the Esc is taken), else 0.
KTN_CAD_API int acedUsrBrk();

// The progress meter of the status bar: 0 when shown or moved, -1 when refused (min > max, or
// no meter to move).
KTN_CAD_API int acedSetStatusBarProgressMeter(const ACHAR* label, int minPos, int maxPos);
KTN_CAD_API int acedSetStatusBarProgressMeterPos(int pos);
KTN_CAD_API void acedRestoreStatusBar();

// Selection sets.
KTN_CAD_API int acedSSGet(const ACHAR* mode, const void* pt1, const void* pt2, const resbuf* filter, ads_name ss);
KTN_CAD_API int acedSSAdd(const ads_name ename, const ads_name ss, ads_name result);
KTN_CAD_API int acedSSDel(const ads_name ename, const ads_name ss);
KTN_CAD_API int acedSSFree(const ads_name ss);
KTN_CAD_API int acedSSLength(const ads_name ss, Adesk::Int32* len);
KTN_CAD_API int acedSSName(const ads_name ss, Adesk::Int32 i, ads_name entity);
KTN_CAD_API int acedSSMemb(const ads_name ename, const ads_name ss);
KTN_CAD_API int acedSSNameX(resbuf** rbpp, const ads_name ss, Adesk::Int32 i, unsigned int flags = 0);
KTN_CAD_API int acedSSSetFirst(const ads_name pset, const ads_name unused);
KTN_CAD_API int acedSSGetFirst(resbuf** gset, resbuf** pset);
typedef resbuf* (*CadSSKwordCallback)(const ACHAR*);
KTN_CAD_API int acedSSSetKwordCallbackPtr(CadSSKwordCallback cb);
KTN_CAD_API int acedSSGetKwordCallbackPtr(CadSSKwordCallback* cb);
KTN_CAD_API int acedSSSetOtherCallbackPtr(CadSSKwordCallback cb);
KTN_CAD_API int acedSSGetOtherCallbackPtr(CadSSKwordCallback* cb);
// Wild-card match as the host does it (* ? # @ . ~ [ ] ` and "," between patterns), without case.
KTN_CAD_API int acutWcMatch(const ACHAR* string, const ACHAR* pattern);
KTN_CAD_API int acedRedraw(const ads_name ent, int mode);
KTN_CAD_API int acedUpdateDisplay();

// System variables.
KTN_CAD_API int acedGetVar(const ACHAR* name, resbuf* result);
KTN_CAD_API int acedSetVar(const ACHAR* name, const resbuf* value);

// The box of a single-line text described by a list of its DXF groups (1 text, 7 style, 40 height,
// 41 width factor, 51 obliquing, 71 generation, 72 justification with 10 and 11; -1 an entity whose
// values the other groups override): pt1 the lower-left and pt2 the upper-right corner, relative to
// the left end of the base line, unrotated. RTERROR for no list, no text, an unknown style or a
// height or width factor that is not positive.
KTN_CAD_API int acedTextBox(const resbuf* args, ads_point pt1, ads_point pt2);
// A copy of the list the last acedTextBox call received (null before the first), which the caller
// releases with acutRelRb: what the suite's measuring helpers ask of the host.
KTN_CAD_API resbuf* cadLastTextBoxRequest();

// Entity lists and tables.
KTN_CAD_API resbuf* acdbEntGet(const ads_name ent);
KTN_CAD_API int acdbEntLast(ads_name result);
KTN_CAD_API int acdbEntNext(const ads_name ent, ads_name result);
KTN_CAD_API int acdbEntDel(const ads_name ent);
KTN_CAD_API resbuf* acdbTblSearch(const ACHAR* table, const ACHAR* symbol, int setnext);
KTN_CAD_API resbuf* acdbTblNext(const ACHAR* table, int rewind);

// Little geometry of the C interface.
KTN_CAD_API void acutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result);
KTN_CAD_API ads_real acutDistance(const ads_point a, const ads_point b);
KTN_CAD_API ads_real acutAngle(const ads_point a, const ads_point b);

class KTN_CAD_API AcEditorReactor {
 public:
  virtual ~AcEditorReactor() = default;
  virtual void commandWillStart(const ACHAR* cmdStr) {}
  virtual void commandEnded(const ACHAR* cmdStr) {}
  virtual void commandCancelled(const ACHAR* cmdStr) {}
  virtual void commandFailed(const ACHAR* cmdStr) {}
  virtual void unknownCommand(const ACHAR* cmdStr, AcDbVoidPtrArray* al) {}
  virtual void lispWillStart(const ACHAR* firstLine) {}
  virtual void lispEnded() {}
  virtual void lispCancelled() {}
  virtual void beginClose(AcDbDatabase*) {}
  virtual void saveComplete(AcDbDatabase*, const ACHAR*) {}
};

class KTN_CAD_API AcEditor : public AcRxObject {
 public:
  static AcRxClass* desc();
  AcRxClass* isA() const override;
  void addReactor(AcEditorReactor* r);
  void removeReactor(AcEditorReactor* r);
};
KTN_CAD_API AcEditor* acedEditorPtr();
#define acedEditor acedEditorPtr()

// Windows of the host (headless): the main frame and the drawing view of the current document.
// Null while the host has no windows; the view also while no drawing is open.
#include <win/Types.h>
class CFrameWnd;
class CWnd;
KTN_CAD_API HWND adsw_acadMainWnd();
KTN_CAD_API HWND adsw_acadDocWnd();
KTN_CAD_API CWnd* acedGetAcadDwgView();
KTN_CAD_API CFrameWnd* acedGetAcadFrame();
KTN_CAD_API HWND acedGetAcadFrameWnd();
// Called once by a library of the host's user-interface classes when it is attached.
KTN_CAD_API void InitAcUiDLL();
// How often InitAcUiDLL was called in this process.
KTN_CAD_API int cadInitAcUiDLLCount();

// The host's colour dialog ("选择颜色") on an index colour (1 to 255; with meta colours allowed
// also 0 by block and 256 by layer). True when the user chose with OK: nColor holds the choice;
// false on cancel, nColor kept. nCurLayerColor is the colour "随层" stands for. Like every modal
// window of the host it is answered by the window system's modal responder; left unanswered (a
// script run) it reports on standard error and is cancelled.
KTN_CAD_API Adesk::Boolean acedSetColorDialog(int& nColor, Adesk::Boolean bAllowMetaColor, int nCurLayerColor);
// The tabs of the colour dialog on a true colour.
enum AcEdColorDialogTabs { kACITab = 1, kTrueColorTab = 2, kColorBookTab = 4 };
// The same dialog on a colour that may be a true colour: with kTrueColorTab among the tabs it
// also takes a true colour typed as "红,绿,蓝" (each 0 to 255) in its true-colour box, which wins
// over the index. True on OK with the choice in color; false on cancel, color kept. Colour books
// are not offered (kColorBookTab is accepted and shows nothing more).
KTN_CAD_API Adesk::Boolean acedSetColorDialogTrueColor(AcCmColor& color, Adesk::Boolean bAllowMetaColor,
                                                       const AcCmColor& curLayerColor,
                                                       int tabs = kACITab | kTrueColorTab | kColorBookTab);
// The host palette's colour of an index (0 to 255) in the platform's layout (red in the lowest
// byte); 0 for any other index.
KTN_CAD_API Adesk::UInt32 acedGetRGB(int color);

// LISP and the command line's commands, for applications that hand work to them.
// Evaluates a LISP expression now (a (load "...") among them), as the command line would:
// RTNORM when it ran to its end, RTERROR when an error ended it (printed on the command line).
// result is set to null: the value of the expression is not handed back.
KTN_CAD_API int acedEvaluateLisp(const ACHAR* expression, resbuf*& result);
// Whether the command line knows a command of that name (without regard to case, prefixes "_"
// "." "'" "-" allowed): an application's registered command, one a LISP file defined (C:NAME)
// or one of the host's own.
KTN_CAD_API bool acedIsCommandDefined(const ACHAR* name);
