/*
 * Exchanges an unloaded app's button name and file list; on reading, a missing MenuClass element
 * leaves the held name unchanged.
 */
#include "UnloadAppInfo.h"

#include "CatalogXmlUtils.h"

void CUnloadAppInfo::ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading) {
  if (!nLoading || sec->IsSectionExists(L"MenuClass")) {
    CXTPPropExchangeSection button(sec->GetSection(L"MenuClass"));
    CatalogXmlUtils::ExchangeText(button, L"Name", m_strButtonName);
  }
  CatalogXmlUtils::ExchangeChildPart(sec, L"ExternalFiles", m_filesNode, nLoading);
}
