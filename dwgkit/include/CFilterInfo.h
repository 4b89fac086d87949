// The settings of a line filter: whether colour and layer must agree (1 means on).
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CFilterInfo {
 public:
  CFilterInfo() = default;
  CFilterInfo(int caseColor, int caseLayer) : m_nCaseColor(caseColor), m_nCaseLayer(caseLayer) {}
  CFilterInfo(const CFilterInfo&) = default;
  CFilterInfo& operator=(const CFilterInfo&) = default;
  virtual ~CFilterInfo();

  int GetCaseColor() const { return m_nCaseColor; }
  void SetCaseColor(int v) { m_nCaseColor = v; }
  int GetCaseLayer() const { return m_nCaseLayer; }
  void SetCaseLayer(int v) { m_nCaseLayer = v; }

 private:
  int m_nCaseColor = 1;
  int m_nCaseLayer = 1;
};
