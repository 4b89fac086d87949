// One building specialty of the specialty catalogue: its name, where its
// kit-pack catalogue comes from and is stored, its icon and screen order.
#pragma once

#include <win/Platform.h>

class AFX_EXT_CLASS CSpecialtyInfoNode {
 public:
  CSpecialtyInfoNode() = default;
  CSpecialtyInfoNode(const CSpecialtyInfoNode&) = default;
  CSpecialtyInfoNode& operator=(const CSpecialtyInfoNode&) = default;
  virtual ~CSpecialtyInfoNode() = default;

  int GetSortOrder() const { return m_nSortOrder; }
  // The folder of the process-wide specialty catalogue followed by
  // LocalFile; empty when LocalFile is not a bare file name.
  CString GetXmlFile() const;
  // The process-wide catalogue's image folder followed by Icon; empty when
  // Icon is not a bare file name.
  CString GetIconFile() const;
  // Fetches the kit-pack catalogue into GetXmlFile, once per process for a
  // specialty name (compared with case). The error text is the caller's 260
  // characters, or null.
  bool DownloadXml(LPTSTR lpszError) const;

  CString m_strName;
  CString m_strURL;
  CString m_strLocalFile;
  CString m_strIcon;
  int m_nSortOrder = 0;
};
