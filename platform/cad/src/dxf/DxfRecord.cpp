/*
 * Lookups over a record's own tags by group code, each one a linear scan.
 */
#include "DxfRecord.h"

#include "DxfCode.h"

// The first tag of the code wins, and later duplicates are ignored.
double DxfRecord::real(int code, double dflt) const {
  for (const auto& t : m_own)
    if (t.code == code) return realOf(t);
  return dflt;
}

long long DxfRecord::integer(int code, long long dflt) const {
  for (const auto& t : m_own)
    if (t.code == code) return integerOf(t);
  return dflt;
}

std::wstring DxfRecord::text(int code) const {
  for (const auto& t : m_own)
    if (t.code == code) return textOf(t);
  return L"";
}

// Each axis takes its last tag, and an axis without one keeps the default: 10=1 and 20=2 over
// (0,0,5) give (1,2,5).
AcGePoint3d DxfRecord::point(int code, const AcGePoint3d& dflt) const {
  AcGePoint3d p = dflt;
  for (const auto& t : m_own) {
    if (t.code == code) p.x = realOf(t);
    if (t.code == code + DxfCode::kY) p.y = realOf(t);
    if (t.code == code + DxfCode::kZ) p.z = realOf(t);
  }
  return p;
}

// Markers are in own-tag order, and the last one at or before k names the subclass.
std::string_view DxfRecord::subclassOf(size_t k) const {
  std::string_view name;
  for (int i = 0; i < m_markerCount && m_markers[i].ownIndex <= k; ++i)
    name = m_markers[i].name;
  return name;
}
