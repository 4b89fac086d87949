// What a kit pack requires to run: operating system, platform and the host
// series range. Only stored and shown; nothing compares these values.
#pragma once

#include <win/Platform.h>

class CXTPPropExchangeSection;

class AFX_EXT_CLASS CRuntimeRequirementsInfo {
 public:
  CRuntimeRequirementsInfo() = default;
  CRuntimeRequirementsInfo(const CRuntimeRequirementsInfo&) = default;
  CRuntimeRequirementsInfo& operator=(const CRuntimeRequirementsInfo&) = default;
  virtual ~CRuntimeRequirementsInfo() = default;

  const CString& GetOS() const { return m_strOS; }
  const CString& GetPlatform() const { return m_strPlatform; }
  const CString& GetSeriesMin() const { return m_strSeriesMin; }
  const CString& GetSeriesMax() const { return m_strSeriesMax; }
  // Each setter stores the text, or an empty text for "NULL" in any case.
  void SetOS(LPCTSTR lpszOS);
  void SetPlatform(LPCTSTR lpszPlatform);
  void SetSeriesMin(LPCTSTR lpszSeriesMin);
  void SetSeriesMax(LPCTSTR lpszSeriesMax);

  // The attributes OS, Platform, SeriesMin, SeriesMax, as they stand.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading);

 private:
  CString m_strOS;
  CString m_strPlatform;
  CString m_strSeriesMin;
  CString m_strSeriesMax;
};
