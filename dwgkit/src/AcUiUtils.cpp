/*
 * Host-side wrappers for working settings, undo control, system variables, result-buffer chains,
 * command-line input, module loading, view corners and interactive selection. Variable setters and
 * getters pass values through module-level result buffers, so each call overwrites what the
 * previous call of that kind left there. Several routines chain together: UndoM and UndoB run
 * ClearUNDO, which first runs Set0, and Set1 later restores and sets up the working layer.
 * Selection helpers all go through SelectLoop, which repeats the host's selection prompt until its
 * rule for the wanted kind of pick is met or the user cancels.
 */
#include "AcUiUtils.h"

#include <ui/FrameWnd.h>

#include <cwchar>

#include "AutoFreeSelEnt.h"
#include "AutoResbuf.h"
#include "FileUtils.h"
#include "LanguageAssis.h"
#include "ToOVCadVar.h"
#include "cad/AcApDocManager.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcRxDynamicLinker.h"

namespace {
// The module-level buffers the accessors hand to the host.
resbuf g_rbShort, g_rbReal, g_rbPoint, g_rbText;
ACHAR g_textValue[1024];
int g_lastInt;
double g_lastDbl;
CString g_lastStr;

// Clearing rbnext makes the host read a single value even if the buffer was linked before.
int setVar(LPCTSTR name, resbuf& rb) {
  rb.rbnext = nullptr;
  return acedSetVar(name, &rb);
}

// One host command with text answers; the list ends with an empty answer where the caller gives one.
int command(std::initializer_list<const ACHAR*> words) {
  // Builds a chain of text buffers in the given order, runs it as one command, and frees the chain
  // whatever the result.
  resbuf *head = nullptr, *tail = nullptr;
  for (const ACHAR* w : words) {
    resbuf* rb = acutNewRb(RTSTR);
    cadSetRbString(rb, w);
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
  }
  int r = acedCmd(head);
  acutRelRb(head);
  return r;
}

// The text the host allocated for a text variable, freed whatever kind was asked for.
void FreeHostText(resbuf& rb) {
  if (rb.restype == RTSTR && rb.resval.rstring) {
    acad_free(rb.resval.rstring);
    rb.resval.rstring = nullptr;
  }
}
}  // namespace

namespace AcUiUtils {

// ---- working environment
void Set0() {
  // Captures the current settings before applying the working values.
  toOVCadVar* v = GetOVCadVar();
  if (!v) return;
  v->capture();
  v->applyWorkingValues();
}

void Set1() {
  toOVCadVar* v = GetOVCadVar();
  if (!v) return;
  v->restore();
  SetCADVar(L"CMDECHO", 0);
  // Restores the captured settings, then makes PP-COM the current layer: it is created when
  // missing, otherwise turned on, thawed or unlocked as its flags need, and set.
  resbuf* layer = acdbTblSearch(L"LAYER", L"PP-COM", 0);
  if (layer) {
    int flags = 0, color = 0;
    if (resbuf* f = GetRbXDXF(layer, 70); f && f->restype == 70) flags = f->resval.rint;
    if (resbuf* c = GetRbXDXF(layer, 62); c && c->restype == 62) color = c->resval.rint;
    // The chain is released here because flags and color have already been copied out.
    acutRelRb(layer);
    // Drops the 64 bit, so 65 is handled as 1 and thawed; values 1 to 3 thaw, 4 unlocks, 5 does
    // both, and any other value sends neither.
    if (flags >= 64) flags -= 64;
    if (color < 0) command({L"LAYER", L"ON", L"PP-COM", L""});
    switch (flags) {
      case 1:
      case 2:
      case 3:
        command({L"LAYER", L"T", L"PP-COM", L""});
        break;
      case 4:
        command({L"LAYER", L"U", L"PP-COM", L""});
        break;
      case 5:
        command({L"LAYER", L"T", L"PP-COM", L"U", L"PP-COM", L""});
        break;
      default:
        break;
    }
    command({L"LAYER", L"S", L"PP-COM", L""});
  } else {
    command({L"LAYER", L"M", L"PP-COM", L""});
  }
  SetCADVar(L"CMDECHO", 1);
  SetCADVar(L"BLIPMODE", 1);
}

// Runs Set0, then answers by UNDOCTL: 0 sends UNDO All, 3 sends UNDO Control All, 13 sends UNDO
// End; returns UNDOMARKS, or -1 when that cannot be read.
int ClearUNDO() {
  Set0();
  int undoctl = 0;
  if (GetCADVar(L"UNDOCTL", undoctl) == RTNORM) {
    if (undoctl == 0)
      command({L"UNDO", L"A"});
    else if (undoctl == 3)
      command({L"UNDO", L"C", L"A"});
    else if (undoctl == 13)
      command({L"UNDO", L"E"});
  }
  int marks = -1;
  if (GetCADVar(L"UNDOMARKS", marks) != RTNORM) return -1;
  return marks;
}

void UndoM() {
  ClearUNDO();
  command({L"UNDO", L"M"});
}

void UndoB() {
  ClearUNDO();
  command({L"UNDO", L"B"});
}

// ---- system variables
int SetCADVar(LPCTSTR name, int value) {
  g_rbShort.restype = RTSHORT;
  // The value is narrowed to short, so an int outside that range wraps.
  g_rbShort.resval.rint = (short)value;
  return setVar(name, g_rbShort);
}
int SetCADVar(LPCTSTR name, double value) {
  g_rbReal.restype = RTREAL;
  g_rbReal.resval.rreal = value;
  return setVar(name, g_rbReal);
}
int SetCADVar(LPCTSTR name, LPCTSTR value) {
  // The buffer holds 1023 characters; a longer value is cut rather than overrun it.
  wcsncpy(g_textValue, value ? value : L"", 1023);
  g_textValue[1023] = 0;
  g_rbText.restype = RTSTR;
  g_rbText.resval.rstring = g_textValue;
  return setVar(name, g_rbText);
}
int SetCADVar(LPCTSTR name, double* const point) {
  g_rbPoint.restype = RT3DPOINT;
  // A null point sets the variable to the origin.
  for (int i = 0; i < 3; ++i) g_rbPoint.resval.rpoint[i] = point ? point[i] : 0;
  return setVar(name, g_rbPoint);
}
int SetCADVar(LPCTSTR name, AcGePoint3d point) {
  double p[3] = {point.x, point.y, point.z};
  return SetCADVar(name, p);
}

// Each getter reads the value only when the host answered with the kind asked for.
int GetCADVar(LPCTSTR name, int& value) {
  // The buffer is reset and its kind set before the call; value is changed only on a matching
  // answer, so a caller's preset value survives a failure.
  g_rbShort = resbuf{};
  g_rbShort.restype = RTSHORT;
  int r = acedGetVar(name, &g_rbShort);
  if (r == RTNORM && g_rbShort.restype == RTSHORT) value = g_rbShort.resval.rint;
  if (r == RTNORM) FreeHostText(g_rbShort);
  return r;
}
int GetCADVar(LPCTSTR name, double& value) {
  g_rbReal = resbuf{};
  g_rbReal.restype = RTREAL;
  int r = acedGetVar(name, &g_rbReal);
  if (r == RTNORM && g_rbReal.restype == RTREAL) value = g_rbReal.resval.rreal;
  if (r == RTNORM) FreeHostText(g_rbReal);
  return r;
}
int GetCADVar(LPCTSTR name, double (&point)[3]) {
  g_rbPoint = resbuf{};
  g_rbPoint.restype = RT3DPOINT;
  int r = acedGetVar(name, &g_rbPoint);
  // A 2D point answer is accepted too, and all three slots are copied from the buffer.
  if (r == RTNORM && (g_rbPoint.restype == RT3DPOINT || g_rbPoint.restype == RTPOINT))
    for (int i = 0; i < 3; ++i) point[i] = g_rbPoint.resval.rpoint[i];
  if (r == RTNORM) FreeHostText(g_rbPoint);
  return r;
}
int GetCADVar(LPCTSTR name, AcGePoint3d& point) {
  // Preloading with the caller's point keeps it unchanged when the read fails.
  double p[3] = {point.x, point.y, point.z};
  int r = GetCADVar(name, p);
  if (r == RTNORM) point = AcGePoint3d(p[0], p[1], p[2]);
  return r;
}
int GetCADVar(LPCTSTR name, CString& value) {
  g_rbText = resbuf{};
  g_rbText.restype = RTSTR;
  int r = acedGetVar(name, &g_rbText);
  if (r == RTNORM && g_rbText.restype == RTSTR) value = g_rbText.resval.rstring ? g_rbText.resval.rstring : L"";
  if (r == RTNORM) FreeHostText(g_rbText);
  return r;
}
int GetCADIntVar(LPCTSTR name) {
  // Returns -1 when the variable cannot be read, which cannot be told apart from a stored -1.
  g_lastInt = -1;
  GetCADVar(name, g_lastInt);
  return g_lastInt;
}
double GetCADDblVar(LPCTSTR name) {
  g_lastDbl = -1.0;
  GetCADVar(name, g_lastDbl);
  return g_lastDbl;
}
// Returns a default-constructed point when the read fails.
AcGePoint3d GetCADPtVar(LPCTSTR name) {
  AcGePoint3d p;
  GetCADVar(name, p);
  return p;
}
CString GetCADStrVar(LPCTSTR name) {
  g_lastStr.Empty();
  GetCADVar(name, g_lastStr);
  return g_lastStr;
}

// ---- result-buffer chains
resbuf* GetRbXDXF(resbuf* chain, int code) {
  // Linear search for the first buffer whose type equals code; a null chain gives null.
  for (resbuf* r = chain; r; r = r->rbnext)
    if (r->restype == code) return r;
  return nullptr;
}
bool GetRbXDXF(resbuf* chain, int code, resbuf*& found) {
  found = GetRbXDXF(chain, code);
  return found != nullptr;
}
// Zero-based position of the first match, or RTERROR when absent.
short GetRbXDXFIndex(resbuf* chain, short code) {
  short i = 0;
  for (resbuf* r = chain; r; r = r->rbnext, ++i)
    if (r->restype == code) return i;
  return RTERROR;
}
// Links tail after the last buffer of head, or makes it head when head is null; nothing is copied,
// so both now form one chain.
resbuf* AppendRb(resbuf*& head, resbuf* tail) {
  if (!head) {
    head = tail;
    return head;
  }
  resbuf* last = head;
  while (last->rbnext) last = last->rbnext;
  last->rbnext = tail;
  return head;
}

// ---- command line
Acad::ErrorStatus RunCommand(LPCTSTR commandText) {
  CString text = commandText ? commandText : L"";
  // Without a document window nothing is sent.
  if (!adsw_acadDocWnd()) return Acad::eNotApplicable;
  int active = 0;
  // Three escapes are put first to cancel a running command, and the trailing space acts as Enter.
  if (GetCADVar(L"cmdactive", active) == RTNORM && active != 0) text = CString(L"\x1b\x1b\x1b") + text;
  text += L" ";
  CWnd* frame = acedGetAcadFrame();
  if (frame) frame->SetFocus();
  AcApDocument* doc = acDocManager->curDocument();
  if (!doc) return Acad::eNotApplicable;
  // Sent to the current document with activation on, no wrap-up and no echo; the frame gets focus
  // before and after.
  Acad::ErrorStatus es = acDocManager->sendStringToExecute(doc, text, true, false, false);
  if (frame) frame->SetFocus();
  return es;
}

Acad::ErrorStatus VirtualKeyEx(LPCTSTR text, bool activate, bool wrapUp, bool echo) {
  CLanguageAssis keyboard;
  // The view takes the keystrokes; the window that had the focus gets it back afterwards.
  CWnd* view = acedGetAcadDwgView();
  HWND previous = ::GetFocus();
  if (view) view->SetFocus();
  AcApDocument* doc = acDocManager->curDocument();
  if (!doc) return Acad::eNoDocument;
  Acad::ErrorStatus es = acDocManager->sendStringToExecute(doc, text ? text : L"", activate, wrapUp, echo);
  if (previous && ::IsWindow(previous)) ::SetFocus(previous);
  return es;
}

Acad::ErrorStatus VirtualKey(LPCTSTR text, bool activate, bool wrapUp, bool echo) {
  CString s;
  // The newline makes the host take the text as an entered answer.
  s.Format(L"%s\n", text ? text : L"");
  return VirtualKeyEx(s, activate, wrapUp, echo);
}

Acad::ErrorStatus VirtualReturn() { return VirtualKeyEx(L"\n", true, false, true); }
Acad::ErrorStatus VirtualEscape() { return VirtualKeyEx(L"\x1b", true, false, true); }

int EndCommand() {
  int active = -1;
  GetCADVar(L"CMDACTIVE", active);
  int answers = 0;
  // Answers with Enter while CMDACTIVE has a bit outside 0x7C, e.g. 1 for an ordinary command; 4
  // alone stops the loop; after 11 answers a backslash is sent instead and its result returned.
  while (active >= 0 && (active & ~0x7C) != 0) {
    if (++answers > 11) return acedCommand(RTSTR, L"\\", RTNONE);
    acedCommand(RTSTR, L"", RTNONE);
    GetCADVar(L"CMDACTIVE", active);
  }
  return RTNORM;
}

// ---- modules
bool IsModuleLoaded(LPCTSTR name) {
  if (!name) return false;
  // Every name is freed and the array deleted, so the loop runs to the end even after a match; the
  // comparison ignores case.
  AcDbVoidPtrArray* apps = acrxLoadedApps();
  if (!apps) return false;
  bool found = false;
  for (void* p : *apps) {
    const ACHAR* app = static_cast<const ACHAR*>(p);
    if (!found && app && CString(app).CompareNoCase(name) == 0) found = true;
    acad_free(p);
  }
  delete apps;
  return found;
}

bool UnloadModule(LPCTSTR name) {
  if (!IsModuleLoaded(name)) return false;
  return acrxUnloadModule(name, false);
}

// Returns 1 when already loaded, 2 on load, 0 on failure; a .lsp file is sent as a LISP load
// expression, so 2 only means it was sent.
int LoadModule(LPCTSTR pathIn) {
  if (IsModuleLoaded(pathIn)) return 1;
  CString path = pathIn ? pathIn : L"";
  CString ext = FileUtils::GetFileExt(path);
  if (ext.CompareNoCase(L"lsp") == 0) {
    // Forward slashes keep backslashes from being read as escapes inside the LISP string.
    path.Replace(L'\\', L'/');
    // The path must stay one LISP string whatever it holds.
    path.Replace(L"\"", L"\\\"");
    CString expr;
    expr.Format(L"(load \"%s\")", (LPCTSTR)path);
    return RunCommand(expr) != Acad::eOk ? 0 : 2;
  }
  return acrxLoadModule(path, false, false) ? 2 : 0;
}

// ---- undo groups
void UndoMGS() {
  SetCADVar(L"CMDECHO", 0);
  int undoctl = 0;
  GetCADVar(L"UNDOCTL", undoctl);
  // Sends ".undo c all" when UNDOCTL bit 1 is clear, ends an open group when bits 4 and 8 are both
  // set, then begins a new group.
  if (!(undoctl & 1)) command({L".undo", L"c", L"all"});
  if ((undoctl & 4) && (undoctl & 8)) command({L".undo", L"e"});
  command({L".undo", L"g"});
}

void UndoMGE() {
  SetCADVar(L"CMDECHO", 0);
  int undoctl = 0;
  GetCADVar(L"UNDOCTL", undoctl);
  // With bit 1 clear only ".undo all" is sent; otherwise an open group under bits 4 and 8 is
  // ended.
  if (!(undoctl & 1))
    command({L".undo", L"all"});
  else if ((undoctl & 4) && (undoctl & 8))
    command({L".undo", L"e"});
}

// ---- view corners
void GetScreenLBRT(double* const lowerLeft, double* const upperRight) {
  // View height is VIEWSIZE and width scales it by the VSMAX/VSMIN aspect; size 100 with extents
  // 200 by 100 and centre (0,0) gives (-100,-50) and (100,50); both outputs need three doubles.
  double size = 0, ctr[3] = {0, 0, 0}, vsmax[3] = {0, 0, 0}, vsmin[3] = {0, 0, 0};
  GetCADVar(L"VIEWSIZE", size);
  GetCADVar(L"VIEWCTR", ctr);
  GetCADVar(L"VSMAX", vsmax);
  GetCADVar(L"VSMIN", vsmin);
  double dy = vsmax[1] - vsmin[1];
  // A zero screen height gives width 0 rather than dividing by zero.
  double width = dy != 0 ? size * (vsmax[0] - vsmin[0]) / dy : 0;
  ads_point t;
  acutPolar(ctr, 3 * M_PI / 2, size / 2, t);
  acutPolar(t, M_PI, width / 2, lowerLeft);
  acutPolar(ctr, M_PI / 2, size / 2, t);
  acutPolar(t, 0, width / 2, upperRight);
  lowerLeft[2] = upperRight[2] = ctr[2];
}

// ---- the user's selections
bool SelectLoop(LPCTSTR prompt, const resbuf* filter, SelectWant want, SelectEnding ending, AcDbObjectIdArray& ids,
                CString* text) {
  // For text the caller's filter is replaced by a TEXT-only list, which textFilter keeps alive for
  // the whole loop.
  AutoResbuf textFilter;
  if (want == SelectWant::Text) {
    textFilter = acutBuildList(RTDXF0, L"TEXT", 0);
    filter = textFilter;
  }
  // ":S" is added when one pick is wanted.
  CString mode = want == SelectWant::Many ? L"-#:$" : L"-#:$:S";
  if (ending.endWhenEmpty) mode += L":?";
  while (true) {
    const ACHAR* prompts[2] = {prompt ? prompt : L"", L"(A)添加对象/<按下shift移除对象>"};
    AutoFreeSelEnt set;
    const int r = acedSSGet(mode, prompts, nullptr, filter, set);
    // Cancel or error ends with false; any other non-normal result asks again unless endWhenEmpty.
    if (r == RTCAN || r == RTERROR) return false;
    if (r != RTNORM) {
      if (ending.endWhenEmpty) return false;
      continue;
    }
    AcDbObjectIdArray got;
    set.AsArray(got);
    if (got.isEmpty() && ending.endWhenEmpty) return false;
    // An empty pick clears ids and asks again when many are wanted.
    if (got.isEmpty() && want == SelectWant::Many) {
      ids.removeAll();
      acutPrintf(L"没有选中对象,请重选!");
      continue;
    }
    if (want == SelectWant::Many) {
      ids = got;
      return true;
    }
    if (got.length() != 1) {
      acutPrintf(want == SelectWant::One ? L"只能选择一个对象!" : L"只能选择一个文字!");
      continue;
    }
    if (want == SelectWant::One) {
      ids = got;
      return true;
    }
    AcDbObjectPointer<AcDbText> t(got[0], AcDb::kForRead);
    // An entity that cannot be opened as text is passed over silently and the prompt repeats.
    if (t.openStatus() != Acad::eOk) continue;
    const CString contents = t->textStringConst();
    t.close();
    if (contents.IsEmpty()) {
      acutPrintf(L"选择的文字内容为空!");
      continue;
    }
    *text = contents;
    ids = got;
    return true;
  }
}

bool UserSelectEntities(LPCTSTR prompt, AcDbObjectIdArray& ids, const resbuf* filter) {
  return SelectLoop(prompt, filter, SelectWant::Many, {}, ids, nullptr);
}

bool UserSelectSingleEntity(LPCTSTR prompt, AcDbObjectId& id, const resbuf* filter) {
  AcDbObjectIdArray ids;
  if (!SelectLoop(prompt, filter, SelectWant::One, {}, ids, nullptr)) return false;
  // A successful single selection holds exactly one id, so ids[0] exists.
  id = ids[0];
  return true;
}

bool UserSelectSingleText(LPCTSTR prompt, CString& text, AcDbObjectId& id) {
  AcDbObjectIdArray ids;
  CString got;
  if (!SelectLoop(prompt, nullptr, SelectWant::Text, {}, ids, &got)) return false;
  text = got;
  id = ids[0];
  return true;
}

bool UserSelectSingleText(LPCTSTR prompt, CString& text) {
  AcDbObjectId id;
  return UserSelectSingleText(prompt, text, id);
}

bool SelectEntities(const AcDbObjectIdArray& ids) {
  if (ids.isEmpty()) return false;
  AutoFreeSelEnt set(ids);
  // Selects the set and finishes with an empty answer, then queues "P" so the next prompt picks up
  // the Previous set; true whenever ids is non-empty.
  acedCommand(RTSTR, L"_.select", RTPICKS, (const Adesk::LongPtr*)set, RTSTR, L"", RTNONE);
  VirtualKey(L"P", true, false, false);
  return true;
}

}  // namespace AcUiUtils
