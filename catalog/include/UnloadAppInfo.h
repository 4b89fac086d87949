// What a kit pack removes when the host unloads it: the name of its top-bar
// button and the program files to unload.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>
#include <xml/XTPPropExchangeSection.h>

#include "AppExternalFilesNode.h"

class CATALOG_API CUnloadAppInfo {
 public:
  CUnloadAppInfo() = default;
  CUnloadAppInfo(const CString& buttonName, const CAppExternalFilesNode& files)
      : m_strButtonName(buttonName), m_filesNode(files) {}

  const CString& GetButtonName() const { return m_strButtonName; }
  void SetButtonName(const CString& name) { m_strButtonName = name; }
  const CAppExternalFilesNode& GetAppExternalFilesNode() const { return m_filesNode; }
  void SetAppExternalFilesNode(const CAppExternalFilesNode& files) { m_filesNode = files; }

  // The first MenuClass child (its Name only), then the first ExternalFiles
  // child, as CInitAppInfo does.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading);

 private:
  CString m_strButtonName;
  CAppExternalFilesNode m_filesNode;
};
