// The working-environment snapshot base: fourteen system variables of the host, captured at
// construction and on demand, and written back on demand.
#pragma once

#include <win/Platform.h>

#include "cad/AcEd.h"

// The text buffer values are copied into before they are handed to the host.
AFX_EXT_CLASS ACHAR* DwgkitVarTextBuffer();

template <class T>
class cadVar {
 public:
  cadVar() { cadVar::capture(); }
  cadVar(const cadVar&) = default;
  cadVar& operator=(const cadVar&) = default;
  virtual ~cadVar() = default;

  // Reads every variable; one the host does not answer keeps its value.
  virtual void capture() {
    forEachVar([](const ACHAR* name, auto& field) { readVar(name, field); });
  }
  // Writes every field back, in the same order; the host's answers are not checked.
  virtual void restore() {
    forEachVar([](const ACHAR* name, auto& field) { writeVar(name, field); });
  }

  int m_nAngDir = 0;
  double m_dAngBase = 0;
  int m_nBlipMode = 0;
  CString m_strCeColor;
  CString m_strCeLtype;
  CString m_strCLayer;
  int m_nCmdEcho = 0;
  int m_nEdgeMode = 0;
  double m_dElevation = 0;
  double m_dFilletRad = 0;
  double m_dPlineWid = 0;
  double m_dSnapAng = 0;
  double m_dThickness = 0;
  CString m_strTextStyle;

 protected:
  // The variables of the snapshot and their fields, in the order they are read and written.
  template <class F>
  void forEachVar(F&& f) {
    f(L"ANGDIR", m_nAngDir);
    f(L"ANGBASE", m_dAngBase);
    f(L"BLIPMODE", m_nBlipMode);
    f(L"CECOLOR", m_strCeColor);
    f(L"CELTYPE", m_strCeLtype);
    f(L"CLAYER", m_strCLayer);
    f(L"CMDECHO", m_nCmdEcho);
    f(L"EDGEMODE", m_nEdgeMode);
    f(L"ELEVATION", m_dElevation);
    f(L"FILLETRAD", m_dFilletRad);
    f(L"PLINEWID", m_dPlineWid);
    f(L"SNAPANG", m_dSnapAng);
    f(L"THICKNESS", m_dThickness);
    f(L"Textstyle", m_strTextStyle);
  }

  static void readVar(const ACHAR* name, int& field) {
    resbuf rb = {};
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT) field = rb.resval.rint;
  }
  static void readVar(const ACHAR* name, double& field) {
    resbuf rb = {};
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTREAL) field = rb.resval.rreal;
  }
  static void readVar(const ACHAR* name, CString& field) {
    resbuf rb = {};
    if (acedGetVar(name, &rb) != RTNORM) return;
    if (rb.restype == RTSTR) {
      field = rb.resval.rstring ? rb.resval.rstring : L"";
      acad_free(rb.resval.rstring);
    }
  }
  static void writeVar(const ACHAR* name, int v) {
    resbuf rb = {};
    rb.restype = RTSHORT;
    rb.resval.rint = (short)v;
    acedSetVar(name, &rb);
  }
  static void writeVar(const ACHAR* name, double v) {
    resbuf rb = {};
    rb.restype = RTREAL;
    rb.resval.rreal = v;
    acedSetVar(name, &rb);
  }
  static void writeVar(const ACHAR* name, const CString& v) {
    ACHAR* buf = DwgkitVarTextBuffer();
    wcsncpy(buf, v, 1023);
    buf[1023] = 0;
    resbuf rb = {};
    rb.restype = RTSTR;
    rb.resval.rstring = buf;
    acedSetVar(name, &rb);
  }
};
