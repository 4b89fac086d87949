/*
 * Holds the OS, platform and series range a package needs. The setters store text through
 * CatalogUtils::ProcessNullString, and ExchangeMembers moves the same four fields to or from XML.
 */
#include "RuntimeRequirementsInfo.h"

#include <xml/XTPPropExchangeSection.h>

#include "CatalogUtils.h"

namespace {

void SetText(CString& strField, LPCTSTR lpszText) {
  strField = lpszText;
  CatalogUtils::ProcessNullString(strField);
}

}  // namespace

void CRuntimeRequirementsInfo::SetOS(LPCTSTR lpszOS) { SetText(m_strOS, lpszOS); }
void CRuntimeRequirementsInfo::SetPlatform(LPCTSTR lpszPlatform) { SetText(m_strPlatform, lpszPlatform); }
void CRuntimeRequirementsInfo::SetSeriesMin(LPCTSTR lpszSeriesMin) { SetText(m_strSeriesMin, lpszSeriesMin); }
void CRuntimeRequirementsInfo::SetSeriesMax(LPCTSTR lpszSeriesMax) { SetText(m_strSeriesMax, lpszSeriesMax); }

// The same PX_String calls serve both directions, so loading and saving use the same four element
// names.
void CRuntimeRequirementsInfo::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  PX_String(sec, L"OS", m_strOS);
  PX_String(sec, L"Platform", m_strPlatform);
  PX_String(sec, L"SeriesMin", m_strSeriesMin);
  PX_String(sec, L"SeriesMax", m_strSeriesMax);
}
