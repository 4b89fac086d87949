// The product's update description: fetched from the address in the Update
// section of ProductReg.ini, the entry of this product family picked out of
// it, and the test whether it is newer than the installed version.
//
// The description's source is the address its bytes came from, after the
// redirects (a redirect from a trusted address to one that is not is refused
// by the transfer). The entry may give the installer's size in bytes
// (attribute Size); without it the installer may be as large as the Update
// section's MaxInstallerSize (bytes), or kDefaultMaxInstallerBytes.
#pragma once
#include "CatalogApi.h"
#include "CatalogResult.h"

#include <win/Platform.h>

class CATALOG_API CUpdateXMLReader {
 public:
  struct tagVERSIONNUMBER {
    int nNum1 = 0;
    int nNum2 = 0;
    int nNum3 = 0;
  };

  CUpdateXMLReader() = default;
  virtual ~CUpdateXMLReader() = default;
  CUpdateXMLReader(const CUpdateXMLReader&) = default;
  CUpdateXMLReader& operator=(const CUpdateXMLReader&) = default;

  // Downloads and reads the description. On failure all four texts are empty.
  bool Init(LPTSTR pszError);

  CString GetUpdateName() const { return m_strName; }
  CString GetUpdateVersion() const { return m_strVersion; }
  CString GetUpdateURL() const { return m_strURL; }
  CString GetFileMD5() const { return m_strMD5; }
  // The address Init fetched the description from (the last one, after the
  // redirects); empty after ReadFile.
  CString GetDescriptionURL() const { return m_strDescriptionURL; }
  // The installer's size the entry gives; 0 when it gives none.
  ULONGLONG GetInstallerSize() const { return m_nInstallerSize; }
  // The most bytes the installer's download may take: the entry's size, else
  // the configured ceiling.
  ULONGLONG GetInstallerLimit() const;

  static constexpr ULONGLONG kDefaultMaxInstallerBytes = 1ull << 30;
  // A description is a few hundred bytes; this much is refused.
  static constexpr ULONGLONG kMaxDescriptionBytes = 1ull << 20;

  // Whether the entry's version is newer than the installed full version.
  bool IsNeedUpdate() const;

  // Reads a downloaded description (root UpdateInfo). Init uses it after
  // the download.
  bool ReadFile(const CString& fileName, LPTSTR pszError);

  // Whether the text is an absolute http or https address with a host.
  static bool IsWebAddress(const CString& url);

 private:
  CCatalogResult ReadDescription(const CString& fileName);
  static bool GetUpdateXmlURL(CString& url);
  static bool GetUpdateXmlLocalFileName(CString& name);
  static bool GetVerNumberInfo(const CString& version, tagVERSIONNUMBER& number);
  void ClearText();

  CString m_strName;
  CString m_strVersion;
  CString m_strURL;
  CString m_strMD5;
  CString m_strDescriptionURL;
  ULONGLONG m_nInstallerSize = 0;
};
