/*
 * Runs the SETVAR command: asks for a variable name, checks it with m_variables.knows and reads
 * its value with get to show as the default. It then asks for a new value until one parses as the
 * variable's kind, and stores it with set. shown formats a resbuf for the prompt. asText turns a
 * number or point handed in directly into text, so typed and handed-over answers follow one
 * parsing path.
 */
#include "commands/CadSetvarCommand.h"

#include <cmath>
#include <cwchar>
#include <sstream>

#include "cad/AcDbSymbolTable.h"
#include "cad/CadCommandLine.h"
#include "cad/CadInputValue.h"
#include "cad/CadSystemVariables.h"

namespace {
// Reals and angles are shown with 4 decimals. A 2D point is shown with 0 as its third coordinate,
// and kinds not listed here as empty text.
std::wstring shown(const resbuf& v) {
  wchar_t buf[128];
  switch (v.restype) {
    case RTSHORT:
      return std::to_wstring(v.resval.rint);
    case RTLONG:
      return std::to_wstring(v.resval.rlong);
    case RTREAL:
    case RTANG:
      swprintf(buf, 128, L"%.4f", v.resval.rreal);
      return buf;
    case RTPOINT:
    case RT3DPOINT:
      swprintf(buf, 128, L"%.4f,%.4f,%.4f", v.resval.rpoint[0], v.resval.rpoint[1],
               v.restype == RTPOINT ? 0.0 : v.resval.rpoint[2]);
      return buf;
    case RTSTR:
      return v.resval.rstring ? v.resval.rstring : L"";
    default:
      return L"";
  }
}
}  // namespace

namespace {
// A value handed over by acedCommand (a number or a point) reads as if it had been typed.
void asText(CadAnswer& v) {
  std::wostringstream o;
  // 17 significant digits keep a double unchanged when it is parsed back.
  o.precision(17);
  if (v.kind == CadAnswer::Int) {
    o << v.integer;
  } else if (v.kind == CadAnswer::Real) {
    o << v.real;
  } else if (v.kind == CadAnswer::Point) {
    o << v.pt[0] << L',' << v.pt[1] << L',' << v.pt[2];
  } else {
    // Any other kind stays as it was; run then rejects it, since only text is accepted.
    return;
  }
  v.kind = CadAnswer::Text;
  v.text = o.str();
}
}  // namespace

int CadSetvarCommand::run() {
  CadAnswer a = m_commandLine.prompt(L"输入变量名: ");
  if (a.cancelled()) return RTCAN;
  if (a.kind != CadAnswer::Text || a.text.empty()) return RTNONE;
  std::wstring name = cadUpper(a.text);
  if (!m_variables.knows(name)) {
    m_commandLine.printError(L"未知变量名。\n");
    return RTERROR;
  }
  resbuf now{};
  if (m_variables.get(name, &now) != RTNORM) {
    m_commandLine.printError(L"变量 " + name + L" 现在无法读取。\n");
    return RTERROR;
  }
  std::wstring current = shown(now);
  int kind = now.restype;
  // get hands the string over, so it is freed here once it has been formatted into current.
  if (kind == RTSTR) acad_free(now.resval.rstring);
  while (true) {
    CadAnswer v = m_commandLine.prompt(L"输入 " + name + L" 的新值 <" + current + L">: ", kind != RTSTR);
    if (v.cancelled()) return RTCAN;
    // An empty answer keeps the current value.
    if (v.kind == CadAnswer::Text && v.text.empty()) return RTNORM;
    asText(v);
    resbuf value{};
    value.restype = (short)kind;
    bool ok = v.kind == CadAnswer::Text;
    if (ok && (kind == RTSHORT || kind == RTLONG)) {
      double d = 0;
      // Accepts only whole numbers within ±32767: "3.0" gives 3, "3.5" is rejected. RTLONG
      // variables are also stored as RTSHORT.
      ok = CadInputValue::parseReal(v.text, d) && d == std::floor(d) && std::fabs(d) <= 32767;
      value.restype = RTSHORT;
      value.resval.rint = (short)d;
    } else if (ok && (kind == RTREAL || kind == RTANG)) {
      ok = CadInputValue::parseReal(v.text, value.resval.rreal);
      value.restype = RTREAL;
    } else if (ok && (kind == RTPOINT || kind == RT3DPOINT)) {
      AcGePoint3d p;
      // Parsed with the command line's last point passed along.
      ok = CadInputValue::parsePoint(v.text, m_commandLine.lastPoint(), p);
      value.restype = RT3DPOINT;
      value.resval.rpoint[0] = p.x, value.resval.rpoint[1] = p.y, value.resval.rpoint[2] = p.z;
    } else if (ok) {
      // Points into v.text, which lives until set returns in this pass of the loop.
      value.resval.rstring = const_cast<wchar_t*>(v.text.c_str());
    }
    if (!ok) {
      m_commandLine.printError(L"值无效。\n");
      // A value that does not parse asks again; a refused set ends the command with an error.
      continue;
    }
    if (m_variables.set(name, &value) != RTNORM) {
      m_commandLine.printError(L"无法把 " + name + L" 设为 " + v.text + L"。\n");
      return RTERROR;
    }
    return RTNORM;
  }
}
