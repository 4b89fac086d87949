// The settings of block re-combination: which properties of a sample and of a candidate must
// agree. A switch is on only when its value is exactly 1.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CCombineInfo {
 public:
  CCombineInfo() = default;
  CCombineInfo(int prec, int caseColor, int caseLayer, int caseMirror, int caseRotate)
      : m_nPrec(prec),
        m_nCaseColor(caseColor),
        m_nCaseLayer(caseLayer),
        m_nCaseMirror(caseMirror),
        m_nCaseRotate(caseRotate) {}
  CCombineInfo(const CCombineInfo&) = default;
  CCombineInfo& operator=(const CCombineInfo&) = default;
  virtual ~CCombineInfo();

  // The precision scales the matching tolerances; it must be greater than 0.
  bool IsValid() const { return m_nPrec > 0; }

  int GetPrec() const { return m_nPrec; }
  void SetPrec(int v) { m_nPrec = v; }
  int GetCaseColor() const { return m_nCaseColor; }
  void SetCaseColor(int v) { m_nCaseColor = v; }
  int GetCaseLayer() const { return m_nCaseLayer; }
  void SetCaseLayer(int v) { m_nCaseLayer = v; }
  int GetCaseMirror() const { return m_nCaseMirror; }
  void SetCaseMirror(int v) { m_nCaseMirror = v; }
  int GetCaseRotate() const { return m_nCaseRotate; }
  void SetCaseRotate(int v) { m_nCaseRotate = v; }

 private:
  int m_nPrec = 1;
  int m_nCaseColor = 1;
  int m_nCaseLayer = 1;
  int m_nCaseMirror = 0;
  int m_nCaseRotate = 0;
};
