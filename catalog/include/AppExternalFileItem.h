// One program file of a kit pack (LISP file, host module, library), placed by
// its ending in an external folder of the install folder.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>
#include <xml/XTPPropExchangeSection.h>

class CATALOG_API CAppExternalFileItem {
 public:
  CAppExternalFileItem() = default;

  // FileType, then LocalFile, as attributes of the section.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading);

  // External\sys\ for .lsp, External\sys17\ for .arx and .dll, followed by
  // LocalFile; empty for any other ending and for a LocalFile that would
  // leave its folder.
  CString GetLocalFile() const;

  int GetFileType() const { return m_nFileType; }
  void SetFileType(int nType) { m_nFileType = nType; }
  const CString& GetLocalFileName() const { return m_strLocalFile; }
  void SetLocalFileName(const CString& name) { m_strLocalFile = name; }

 private:
  int m_nFileType = -1;
  CString m_strLocalFile;
};
