// The product's install information, read from its entry under the uninstall
// key of the local machine.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>

class CATALOG_API CProductData {
 public:
  CProductData() = default;
  virtual ~CProductData() = default;
  CProductData(const CProductData&) = default;
  CProductData& operator=(const CProductData&) = default;

  // Reads the entry afresh. FALSE when the key cannot be opened; the texts
  // are then left as they were.
  bool Init();

  CString GetSoftName() const { return m_strSoftName; }
  CString GetMainVersion() const { return m_strMainVersion; }
  // DisplayVersion "." BuildVersion.
  CString GetFullVersion() const { return m_strFullVersion; }
  // The install folder, ending with a backslash as the installer writes it.
  CString GetRootDir() const { return m_strRootDir; }
  CString GetReleaseDate() const { return m_strReleaseDate; }
  CString GetInstallDate() const { return m_strInstallDate; }
  CString GetPublisher() const { return m_strPublisher; }
  CString GetURL() const { return m_strURL; }

  // The product's key below HKEY_LOCAL_MACHINE.
  static LPCTSTR GetProductKey();

 private:
  CString m_strSoftName;
  CString m_strMainVersion;
  CString m_strFullVersion;
  CString m_strRootDir;
  CString m_strReleaseDate;
  CString m_strInstallDate;
  CString m_strPublisher;
  CString m_strURL;
};
