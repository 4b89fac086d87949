// The menu file of a CAD plug-in package, installed into the platform folder.
#pragma once

#include <win/Platform.h>

class CXTPPropExchangeSection;

class AFX_EXT_CLASS CMenuFileItem {
 public:
  CMenuFileItem() = default;
  CMenuFileItem(const CMenuFileItem&) = default;
  CMenuFileItem& operator=(const CMenuFileItem&) = default;
  virtual ~CMenuFileItem() = default;

  // The platform folder followed by XmlFile; empty when XmlFile is not a bare
  // file name.
  CString GetLocalFile() const;
  // The file inside the unpacked package; empty when URL would leave it.
  CString GetSourceFile(LPCTSTR lpszSrcFolder) const;
  bool VerifySource(LPCTSTR lpszSrcFolder) const;
  // As CExternalFileItem::DownloadExternalFile.
  bool DownloadMenuFile(LPCTSTR lpszSrcFolder, LPTSTR lpszError) const;

  // The attributes URL, MD5, XmlFile; an incomplete item is not written.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading);

  CString m_strURL;
  CString m_strMD5;
  CString m_strXmlFile;
};
