#pragma once
// A line type: its description and dash pattern.
#include "CadApi.h"
#include <string>
#include <vector>
#include "AcDbSymbolTableRecord.h"

class KTN_CAD_API AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
 public:
  ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
  ACDB_DUPLICATE(AcDbLinetypeTableRecord)
  const ACHAR* comments() const { return m_comments.c_str(); }
  void setComments(const ACHAR* c) { m_comments = c ? c : L""; }
  double patternLength() const { return m_length; }
  void setPatternLength(double l) { m_length = l; }
  int numDashes() const { return (int)m_dashes.size(); }
  double dashLengthAt(int i) const { return m_dashes.at(i); }
  void setNumDashes(int n) { m_dashes.resize(n > 0 ? n : 0); }
  void setDashLengthAt(int i, double v) { m_dashes.at(i) = v; }

 private:
  std::wstring m_comments;
  double m_length = 0;
  std::vector<double> m_dashes;
};
