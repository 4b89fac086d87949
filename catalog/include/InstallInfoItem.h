// One entry of the uninstall key: an installed program.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>

// The values of one entry, set one by one through the setters. A default-constructed item has
// every text empty, so it is invalid until both a key name and a display name are set.
class CATALOG_API CInstallInfoItem {
 public:
  CInstallInfoItem() = default;

  const CString& GetKeyName() const { return m_strKeyName; }
  void SetKeyName(const CString& s) { m_strKeyName = s; }
  const CString& GetDisplayName() const { return m_strDisplayName; }
  void SetDisplayName(const CString& s) { m_strDisplayName = s; }
  const CString& GetDisplayVersion() const { return m_strDisplayVersion; }
  void SetDisplayVersion(const CString& s) { m_strDisplayVersion = s; }
  const CString& GetInstallLocation() const { return m_strInstallLocation; }
  void SetInstallLocation(const CString& s) { m_strInstallLocation = s; }
  const CString& GetPublisher() const { return m_strPublisher; }
  void SetPublisher(const CString& s) { m_strPublisher = s; }
  const CString& GetUninstallString() const { return m_strUninstallString; }
  void SetUninstallString(const CString& s) { m_strUninstallString = s; }

  // A key name and a display name.
  bool IsValid() const { return !m_strKeyName.IsEmpty() && !m_strDisplayName.IsEmpty(); }

 private:
  CString m_strKeyName;
  // CInstallInfoReader::Init keeps only entries that have one, and IsValid requires it as well.
  CString m_strDisplayName;
  // The installed version that CInstallInfoReader::IsNeedUpdate compares a kit pack's version
  // against.
  CString m_strDisplayVersion;
  CString m_strInstallLocation;
  CString m_strPublisher;
  CString m_strUninstallString;
};
