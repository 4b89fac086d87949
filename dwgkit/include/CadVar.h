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
    readInt(L"ANGDIR", m_nAngDir);
    readReal(L"ANGBASE", m_dAngBase);
    readInt(L"BLIPMODE", m_nBlipMode);
    readText(L"CECOLOR", m_strCeColor);
    readText(L"CELTYPE", m_strCeLtype);
    readText(L"CLAYER", m_strCLayer);
    readInt(L"CMDECHO", m_nCmdEcho);
    readInt(L"EDGEMODE", m_nEdgeMode);
    readReal(L"ELEVATION", m_dElevation);
    readReal(L"FILLETRAD", m_dFilletRad);
    readReal(L"PLINEWID", m_dPlineWid);
    readReal(L"SNAPANG", m_dSnapAng);
    readReal(L"THICKNESS", m_dThickness);
    readText(L"Textstyle", m_strTextStyle);
  }
  // Writes every field back, in the same order; the host's answers are not checked.
  virtual void restore() {
    writeInt(L"ANGDIR", m_nAngDir);
    writeReal(L"ANGBASE", m_dAngBase);
    writeInt(L"BLIPMODE", m_nBlipMode);
    writeText(L"CECOLOR", m_strCeColor);
    writeText(L"CELTYPE", m_strCeLtype);
    writeText(L"CLAYER", m_strCLayer);
    writeInt(L"CMDECHO", m_nCmdEcho);
    writeInt(L"EDGEMODE", m_nEdgeMode);
    writeReal(L"ELEVATION", m_dElevation);
    writeReal(L"FILLETRAD", m_dFilletRad);
    writeReal(L"PLINEWID", m_dPlineWid);
    writeReal(L"SNAPANG", m_dSnapAng);
    writeReal(L"THICKNESS", m_dThickness);
    writeText(L"Textstyle", m_strTextStyle);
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
  static void readInt(const ACHAR* name, int& field) {
    resbuf rb = {};
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT) field = rb.resval.rint;
  }
  static void readReal(const ACHAR* name, double& field) {
    resbuf rb = {};
    if (acedGetVar(name, &rb) == RTNORM && rb.restype == RTREAL) field = rb.resval.rreal;
  }
  static void readText(const ACHAR* name, CString& field) {
    resbuf rb = {};
    if (acedGetVar(name, &rb) != RTNORM) return;
    if (rb.restype == RTSTR) {
      field = rb.resval.rstring ? rb.resval.rstring : L"";
      acad_free(rb.resval.rstring);
    }
  }
  static void writeInt(const ACHAR* name, int v) {
    resbuf rb = {};
    rb.restype = RTSHORT;
    rb.resval.rint = (short)v;
    acedSetVar(name, &rb);
  }
  static void writeReal(const ACHAR* name, double v) {
    resbuf rb = {};
    rb.restype = RTREAL;
    rb.resval.rreal = v;
    acedSetVar(name, &rb);
  }
  static void writeText(const ACHAR* name, const CString& v) {
    ACHAR* buf = DwgkitVarTextBuffer();
    wcsncpy(buf, v, 1023);
    buf[1023] = 0;
    resbuf rb = {};
    rb.restype = RTSTR;
    rb.resval.rstring = buf;
    acedSetVar(name, &rb);
  }
};
