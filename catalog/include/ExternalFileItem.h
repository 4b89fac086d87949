// One program file delivered in a CAD plug-in package, with the MD5 the
// package lists for it and its place below the install folder's External
// folder.
#pragma once

#include <win/Platform.h>

class CXTPPropExchangeSection;

class AFX_EXT_CLASS CExternalFileItem {
 public:
  CExternalFileItem() = default;
  CExternalFileItem(const CExternalFileItem&) = default;
  CExternalFileItem& operator=(const CExternalFileItem&) = default;
  virtual ~CExternalFileItem() = default;

  // The installed copy: the External folder (created) followed by LocalFile;
  // empty when LocalFile would leave that folder or names no file.
  CString GetLocalFile() const;
  // The file inside the unpacked package; empty when URL would leave the
  // package's folder.
  CString GetSourceFile(LPCTSTR lpszSrcFolder) const;
  // Whether the package's copy is there and matches the listed MD5.
  bool VerifySource(LPCTSTR lpszSrcFolder) const;
  // Puts the file in place unless the installed copy matches the MD5
  // already. The package's copy must match the MD5; the error text (260
  // characters, may be null) says why not.
  bool DownloadExternalFile(LPCTSTR lpszSrcFolder, LPTSTR lpszError) const;

  // The attributes URL, MD5, FileType, LocalFile. An incomplete item is not
  // written.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading);

  CString m_strURL;
  CString m_strMD5;
  int m_nFileType = -1;
  CString m_strLocalFile;
};
