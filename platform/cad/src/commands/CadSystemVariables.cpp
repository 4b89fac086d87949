/*
 * Reads and writes system variables by name. A name is checked, in order, against values read from
 * the editor at each call (commands, last point, undo state, drawing name, UCS), then the view
 * variables held in m_view, then the header variables listed in kDbVars through the working
 * database, and finally the host's own variables in m_vars, which reset fills. Values go in and
 * out as single resbufs. get hands a string value over to the caller. set records undo state
 * before changing the view or a host variable.
 */
#include "cad/CadSystemVariables.h"

#include <win/Diagnostics.h>

#include <functional>

#include "cad/AcApDocManager.h"
#include "cad/AcDbEntities.h"
#include "cad/CadCommandLine.h"
#include "cad/CadCommandLoop.h"
#include "cad/CadInputValue.h"
#include "cad/AcDbUcs.h"
#include "cad/AcDbStub.h"
#include "cad/CadRbChain.h"
#include "cad/CadUndoLog.h"

namespace {
AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// Variables kept in the drawing: the host's name, the header's name.
struct DbVar {
  const wchar_t* name;
  int type;
};
// The type says how get reads the header value and which resbuf kinds set accepts.
const DbVar kDbVars[] = {{L"ANGDIR", RTSHORT},    {L"ANGBASE", RTREAL},   {L"CECOLOR", RTSTR},    {L"CELTYPE", RTSTR},
                         {L"CLAYER", RTSTR},      {L"ELEVATION", RTREAL}, {L"FILLETRAD", RTREAL}, {L"PLINEWID", RTREAL},
                         {L"THICKNESS", RTREAL},  {L"TEXTSTYLE", RTSTR},  {L"TILEMODE", RTSHORT}, {L"TEXTSIZE", RTREAL},
                         {L"INSUNITS", RTSHORT},  {L"LTSCALE", RTREAL},   {L"PDMODE", RTSHORT},   {L"DIMSTYLE", RTSTR},
                         {L"INSBASE", RT3DPOINT}, {L"EXTMIN", RT3DPOINT}, {L"EXTMAX", RT3DPOINT}};

const DbVar* dbVar(const std::wstring& u) {
  for (const auto& v : kDbVars)
    if (u == v.name) return &v;
  return nullptr;
}

// The view's variables: VIEWCTR and VIEWSIZE may be set (they move the view); the rest are read.
bool isViewVar(const std::wstring& u) {
  for (const wchar_t* n : {L"VIEWCTR", L"VIEWSIZE", L"VIEWDIR", L"TARGET", L"VIEWMODE", L"BACKZ", L"FRONTZ",
                           L"LENSLENGTH", L"VIEWTWIST", L"VSMIN", L"VSMAX"})
    if (u == n) return true;
  return false;
}

// World to the current UCS (the world itself while no drawing is open).
AcGePoint3d toUcs(const AcGePoint3d& p, bool vec = false) {
  ads_point a = {p.x, p.y, p.z}, b;
  if (!acdbWcs2Ucs(a, b, vec)) return p;
  return AcGePoint3d(b[0], b[1], b[2]);
}
AcGePoint3d fromUcs(const AcGePoint3d& p) {
  ads_point a = {p.x, p.y, p.z}, b;
  if (!acdbUcs2Wcs(a, b, false)) return p;
  return AcGePoint3d(b[0], b[1], b[2]);
}

std::wstring colorText(int c) {
  // 256 and 0 are named; other indexes are shown as the number.
  if (c == 256) return L"BYLAYER";
  if (c == 0) return L"BYBLOCK";
  return std::to_wstring(c);
}
}  // namespace

CadSystemVariables::CadSystemVariables(const CadCommandLoop& commands, CadCommandLine& commandLine)
    : m_commands(commands), m_commandLine(commandLine) {
  reset();
}

void CadSystemVariables::reset() {
  m_vars.clear();
  // ro marks a variable that set refuses to change.
  auto def = [&](const wchar_t* n, resbuf* v, bool ro = false) { m_vars[n] = Var{v->restype, CadRbChain(v), ro}; };
  def(L"BLIPMODE", cadRbShort(RTSHORT, 0));
  def(L"CMDECHO", cadRbShort(RTSHORT, 1));
  def(L"EDGEMODE", cadRbShort(RTSHORT, 0));
  def(L"SNAPANG", cadRbReal(RTREAL, 0));
  def(L"PICKBOX", cadRbShort(RTSHORT, 3));
  def(L"PICKFIRST", cadRbShort(RTSHORT, 1));
  def(L"OSMODE", cadRbShort(RTSHORT, 0));
  def(L"FILEDIA", cadRbShort(RTSHORT, 0));
  def(L"EXPERT", cadRbShort(RTSHORT, 0));
  def(L"ATTREQ", cadRbShort(RTSHORT, 1));
  def(L"ATTDIA", cadRbShort(RTSHORT, 0));
  def(L"HIGHLIGHT", cadRbShort(RTSHORT, 1));
  def(L"LUNITS", cadRbShort(RTSHORT, 2));
  def(L"LUPREC", cadRbShort(RTSHORT, 4));
  def(L"DELOBJ", cadRbShort(RTSHORT, 1));
  def(L"SCREENSIZE", cadRbPoint(RT3DPOINT, CadView::kScreenWidth, CadView::kScreenHeight, 0), true);
  m_view.reset();
  def(L"ACADVER", cadRbText(RTSTR, L"17.2s (LMS Tech)"), true);
  def(L"PRODUCT", cadRbText(RTSTR, L"AutoCAD"), true);
}

// Reads rint whatever the stored kind; a missing or empty value gives fallback.
int CadSystemVariables::hostInt(const std::wstring& name, int fallback) const {
  auto it = m_vars.find(name);
  if (it == m_vars.end() || !it->second.value.head()) return fallback;
  return it->second.value.head()->resval.rint;
}

bool CadSystemVariables::knows(const std::wstring& name) const {
  std::wstring u = cadUpper(name);
  for (const wchar_t* n : {L"CMDACTIVE", L"CMDNAMES", L"LASTPOINT", L"UNDOCTL", L"UNDOMARKS", L"DWGNAME", L"DWGPREFIX",
                           L"UCSORG", L"UCSXDIR", L"UCSYDIR"})
    if (u == n) return true;
  // Known names are the ones read from the editor, the view variables, the header variables and
  // the host table.
  return isViewVar(u) || dbVar(u) || m_vars.count(u);
}

int CadSystemVariables::get(const std::wstring& nameIn, resbuf* out) const {
  if (!out) return RTERROR;
  std::wstring u = cadUpper(nameIn);
  AcDbDatabase* db = workingDb();
  // The answer is always one resbuf, never a chain.
  out->rbnext = nullptr;
  // Copies the value into out, then clears the string pointer before releasing v, so the string
  // survives and now belongs to the caller.
  auto setOut = [&](resbuf* v) {
    out->restype = v->restype;
    out->resval = v->resval;
    if (v->restype == RTSTR) v->resval.rstring = nullptr;
    acutRelRb(v);
    return RTNORM;
  };
  if (u == L"CMDACTIVE") return setOut(cadRbShort(RTSHORT, m_commands.cmdActive()));
  if (u == L"CMDNAMES") return setOut(cadRbText(RTSTR, m_commands.cmdNames().c_str()));
  if (u == L"LASTPOINT") {
    AcGePoint3d lp = m_commandLine.lastPoint();
    return setOut(cadRbPoint(RT3DPOINT, lp.x, lp.y, lp.z));
  }
  if (u == L"UNDOCTL" || u == L"UNDOMARKS") {
    if (!db) return RTERROR;
    CadUndoLog& l = db->undoLog();
    if (u == L"UNDOMARKS") return setOut(cadRbShort(RTSHORT, l.markCount()));
    // Bits: 1 enabled, 2 one only, 4 auto, 8 user group open; enabled with auto gives 5.
    int v = (l.enabled() ? 1 : 0) | (l.oneOnly() ? 2 : 0) | (l.autoMode() ? 4 : 0) | (l.userGroupOpen() ? 8 : 0);
    return setOut(cadRbShort(RTSHORT, v));
  }
  if (u == L"DWGNAME" || u == L"DWGPREFIX") {
    AcApDocument* doc = curDoc();
    std::wstring f = doc ? doc->fileName() : L"";
    size_t slash = f.find_last_of(L"/\\");
    // For "D:\dwg\a.dwg", DWGNAME is "a.dwg" and DWGPREFIX is "D:\dwg\", with the trailing
    // separator kept.
    std::wstring part = u == L"DWGNAME" ? (slash == std::wstring::npos ? f : f.substr(slash + 1))
                                        : (slash == std::wstring::npos ? L"" : f.substr(0, slash + 1));
    return setOut(cadRbText(RTSTR, part.c_str()));
  }
  if (u == L"UCSORG" || u == L"UCSXDIR" || u == L"UCSYDIR") {
    if (!db) return RTERROR;
    AcGeVector3d v = u == L"UCSORG" ? db->ucsorg().asVector() : u == L"UCSXDIR" ? db->ucsxdir() : db->ucsydir();
    return setOut(cadRbPoint(RT3DPOINT, v.x, v.y, v.z));
  }
  if (isViewVar(u)) return getView(u, out);
  if (const DbVar* dv = dbVar(u)) {
    if (!db) return RTERROR;
    switch (dv->type) {
      case RTSHORT:
        return setOut(cadRbShort(RTSHORT, db->headerInt(u)));
      case RTREAL:
        return setOut(cadRbReal(RTREAL, db->headerReal(u)));
      case RT3DPOINT: {
        AcGePoint3d p = db->headerPoint(u);
        return setOut(cadRbPoint(RT3DPOINT, p.x, p.y, p.z));
      }
      default:
        // The current color is shown as text, e.g. "BYLAYER" or "7".
        if (u == L"CECOLOR") return setOut(cadRbText(RTSTR, colorText(db->cecolor().colorIndex()).c_str()));
        return setOut(cadRbText(RTSTR, db->headerText(u).c_str()));
    }
  }
  auto it = m_vars.find(u);
  if (it == m_vars.end()) {
    ktn::diag::Fixme("cad", L"system variable %s is not known to the host", u.c_str());
    return RTERROR;
  }
  // A copy is handed out, so the stored chain stays intact.
  resbuf* copy = cadCopyRbChain(it->second.value.head());
  return setOut(copy);
}

int CadSystemVariables::set(const std::wstring& nameIn, const resbuf* v) {
  if (!v) return RTERROR;
  std::wstring u = cadUpper(nameIn);
  AcDbDatabase* db = workingDb();
  // Whole numbers are accepted where a real is expected.
  auto asReal = [&](double& d) {
    if (v->restype == RTREAL || v->restype == RTANG)
      d = v->resval.rreal;
    else if (v->restype == RTSHORT)
      d = v->resval.rint;
    else if (v->restype == RTLONG)
      d = v->resval.rlong;
    else
      return false;
    return true;
  };
  auto asInt = [&](int& i) {
    if (v->restype == RTSHORT)
      i = v->resval.rint;
    else if (v->restype == RTLONG)
      i = v->resval.rlong;
    else
      return false;
    return true;
  };
  // Read-only: the editor's state, and the UCS (changed as a whole through the current UCS).
  if (u == L"CMDACTIVE" || u == L"CMDNAMES" || u == L"UNDOCTL" || u == L"UNDOMARKS" || u == L"DWGNAME" ||
      u == L"DWGPREFIX" || u == L"UCSORG" || u == L"UCSXDIR" || u == L"UCSYDIR")
    return RTERROR;
  if (u == L"LASTPOINT") {
    if (v->restype != RT3DPOINT && v->restype != RTPOINT) return RTERROR;
    m_commandLine.setLastPoint(
        AcGePoint3d(v->resval.rpoint[0], v->resval.rpoint[1], v->restype == RTPOINT ? 0 : v->resval.rpoint[2]));
    return RTNORM;
  }
  if (isViewVar(u)) return setView(u, v);
  if (const DbVar* dv = dbVar(u)) {
    if (!db) return RTERROR;
    if (dv->type == RTSHORT) {
      int i;
      if (!asInt(i)) return RTERROR;
      db->setHeaderVar(u, cadRbShort(70, i));
      return RTNORM;
    }
    if (dv->type == RTREAL) {
      double d;
      if (!asReal(d)) return RTERROR;
      db->setHeaderVar(u, cadRbReal(40, d));
      return RTNORM;
    }
    if (dv->type == RT3DPOINT) {
      if (v->restype != RT3DPOINT && v->restype != RTPOINT) return RTERROR;
      db->setHeaderVar(
          u, cadRbPoint(10, v->resval.rpoint[0], v->resval.rpoint[1], v->restype == RTPOINT ? 0 : v->resval.rpoint[2]));
      return RTNORM;
    }
    // Text header variables need a string. CECOLOR is parsed as a color; the others must name a
    // record of their symbol table.
    if (v->restype != RTSTR || !v->resval.rstring) return RTERROR;
    std::wstring s = v->resval.rstring;
    if (u == L"CECOLOR") {
      int c = 0;
      if (!CadInputValue::parseColor(s, c)) return RTERROR;
      AcCmColor col;
      col.setColorIndex((Adesk::UInt16)c);
      db->setCecolor(col);
      return RTNORM;
    }
    AcDbObjectId table = u == L"CLAYER"      ? db->layerTableId()
                         : u == L"CELTYPE"   ? db->linetypeTableId()
                         : u == L"TEXTSTYLE" ? db->textStyleTableId()
                         : u == L"DIMSTYLE"  ? db->dimStyleTableId()
                                             : AcDbObjectId();
    auto* t = table.isValid() ? AcDbSymbolTable::cast(table.stub()->object) : nullptr;
    AcDbObjectId rec;
    if (!t || t->getAt(s.c_str(), rec) != Acad::eOk) {
      // The host names what it could not find.
      const wchar_t* what = u == L"CLAYER"      ? L"图层"
                            : u == L"CELTYPE"   ? L"线型"
                            : u == L"TEXTSTYLE" ? L"文字样式"
                                                : L"标注样式";
      m_commandLine.printError(std::wstring(L"找不到") + what + L" \"" + s + L"\"。\n");
      return RTERROR;
    }
    // The layer, linetype and text style have their own setters. DIMSTYLE is written as a header
    // value holding the record's stored name.
    if (u == L"CLAYER") return db->setClayer(rec) == Acad::eOk ? RTNORM : RTERROR;
    if (u == L"CELTYPE") return db->setCeltype(rec) == Acad::eOk ? RTNORM : RTERROR;
    if (u == L"TEXTSTYLE") return db->setTextstyle(rec) == Acad::eOk ? RTNORM : RTERROR;
    db->setHeaderVar(u, [&] {
      resbuf* h = acutNewRb(2);
      cadSetRbString(h, static_cast<AcDbSymbolTableRecord*>(rec.stub()->object)->name().c_str());
      return h;
    }());
    return RTNORM;
  }
  auto it = m_vars.find(u);
  if (it == m_vars.end()) {
    ktn::diag::Fixme("cad", L"system variable %s is not known to the host", u.c_str());
    return RTERROR;
  }
  // A read-only variable is refused before any undo state is recorded.
  if (it->second.readOnly) return RTERROR;
  Var& var = it->second;
  // Keeps the old value on the undo log before it is replaced.
  recordVariable(u);
  resbuf* nv = nullptr;
  if (var.type == RTSHORT) {
    int i;
    if (!asInt(i)) return RTERROR;
    nv = cadRbShort(RTSHORT, i);
  } else if (var.type == RTREAL) {
    double d;
    if (!asReal(d)) return RTERROR;
    nv = cadRbReal(RTREAL, d);
  } else if (var.type == RT3DPOINT) {
    if (v->restype != RT3DPOINT && v->restype != RTPOINT) return RTERROR;
    nv = cadRbPoint(RT3DPOINT, v->resval.rpoint[0], v->resval.rpoint[1],
                    v->restype == RTPOINT ? 0 : v->resval.rpoint[2]);
  } else {
    if (v->restype != RTSTR) return RTERROR;
    nv = cadRbText(RTSTR, v->resval.rstring);
  }
  // The new value replaces the stored chain; the kind stays the variable's own type.
  var.value.reset(nv);
  return RTNORM;
}

int CadSystemVariables::getView(const std::wstring& u, resbuf* out) const {
  auto point = [&](const AcGePoint3d& p) {
    out->restype = RT3DPOINT;
    out->resval.rpoint[0] = p.x, out->resval.rpoint[1] = p.y, out->resval.rpoint[2] = p.z;
    return RTNORM;
  };
  auto real = [&](double d) {
    out->restype = RTREAL;
    out->resval.rreal = d;
    return RTNORM;
  };
  const CadView& v = m_view;
  AcGeMatrix3d toWorld = v.displayToWorld();
  // A display point at the view's center elevation is taken to the world, then to the current UCS.
  auto display = [&](double x, double y) { return point(toUcs(toWorld * AcGePoint3d(x, y, v.centerElevation()))); };
  AcGePoint2d c = v.center();
  // Half the view's width and height, scaled by CadView::kVirtualScreenFactor, give the VSMIN and
  // VSMAX corners around the center.
  double hw = v.width() * CadView::kVirtualScreenFactor / 2, hh = v.height() * CadView::kVirtualScreenFactor / 2;
  if (u == L"VIEWCTR") return display(c.x, c.y);
  if (u == L"VSMIN") return display(c.x - hw, c.y - hh);
  if (u == L"VSMAX") return display(c.x + hw, c.y + hh);
  if (u == L"VIEWSIZE") return real(v.height());
  if (u == L"VIEWDIR") return point(toUcs(AcGePoint3d::kOrigin + v.direction(), true));
  if (u == L"TARGET") return point(toUcs(v.target()));
  if (u == L"BACKZ") return real(v.backZ());
  if (u == L"FRONTZ") return real(v.frontZ());
  if (u == L"LENSLENGTH") return real(v.lensLength());
  if (u == L"VIEWTWIST") return real(v.twist());
  // VIEWMODE is the only view name left at this point.
  out->restype = RTSHORT;
  out->resval.rint = (short)v.viewMode();
  return RTNORM;
}

void CadSystemVariables::recordView() {
  AcDbDatabase* db = workingDb();
  if (!db) return;
  // The undo log calls the outer lambda to take a copy of the view now; the function it returns
  // puts that copy back.
  db->undoLog().recordState(L"VIEW", [this] {
    CadView kept = m_view;
    return std::function<void()>([this, kept] { m_view = kept; });
  });
}

void CadSystemVariables::recordVariable(const std::wstring& name) {
  AcDbDatabase* db = workingDb();
  if (!db || !m_vars.count(name)) return;
  // Keeps a copy of the variable's chain; undo restores it only if the variable still exists then.
  db->undoLog().recordState(L"VAR " + name, [this, name] {
    CadRbChain kept = m_vars.at(name).value;
    return std::function<void()>([this, name, kept] {
      if (auto it = m_vars.find(name); it != m_vars.end()) it->second.value = kept;
    });
  });
}

int CadSystemVariables::setView(const std::wstring& u, const resbuf* v) {
  recordView();
  if (u == L"VIEWSIZE") {
    // The view height must be positive and finite, and a whole number is accepted; the center
    // stays where it is.
    double h = v->restype == RTREAL ? v->resval.rreal : v->restype == RTSHORT ? v->resval.rint : -1;
    if (!(h > 0) || !std::isfinite(h)) return RTERROR;
    return m_view.setCenter(m_view.center(), h) == Acad::eOk ? RTNORM : RTERROR;
  }
  if (u == L"VIEWCTR") {
    if (v->restype != RT3DPOINT && v->restype != RTPOINT) return RTERROR;
    AcGePoint3d p(v->resval.rpoint[0], v->resval.rpoint[1], v->restype == RTPOINT ? 0 : v->resval.rpoint[2]);
    // The UCS point goes to world and then display coordinates: x and y become the center, z the
    // center elevation.
    AcGePoint3d d = m_view.worldToDisplay() * fromUcs(p);
    if (m_view.setCenter(AcGePoint2d(d.x, d.y)) != Acad::eOk) return RTERROR;
    m_view.setCenterElevation(d.z);
    return RTNORM;
  }
  return RTERROR;
}
