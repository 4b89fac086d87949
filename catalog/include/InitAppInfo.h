// What a kit pack adds when the host loads it: a top-bar button and the
// program files to load.
#pragma once
#include "CatalogApi.h"

#include <win/Platform.h>
#include <xml/XTPPropExchangeSection.h>

#include "AppExternalFilesNode.h"
#include "TopButtonNode.h"

class CATALOG_API CInitAppInfo {
 public:
  CInitAppInfo() = default;
  CInitAppInfo(const CTopButtonNode& button, const CAppExternalFilesNode& files)
      : m_buttonNode(button), m_filesNode(files) {}

  const CTopButtonNode& GetButtonNode() const { return m_buttonNode; }
  void SetButtonNode(const CTopButtonNode& button) { m_buttonNode = button; }
  const CAppExternalFilesNode& GetAppExternalFilesNode() const { return m_filesNode; }
  void SetAppExternalFilesNode(const CAppExternalFilesNode& files) { m_filesNode = files; }

  // The first MenuClass child (the button), then the first ExternalFiles
  // child (the files). Reading leaves a part whose element is missing as it
  // was; writing always writes both.
  void ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading);

 private:
  CTopButtonNode m_buttonNode;
  CAppExternalFilesNode m_filesNode;
};
