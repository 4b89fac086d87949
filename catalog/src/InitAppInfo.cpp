/*
 * Reads or writes the start-up info as two child parts, MenuClass then ExternalFiles.
 */
#include "InitAppInfo.h"

#include "CatalogXmlUtils.h"

void CInitAppInfo::ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading) {
  CatalogXmlUtils::ExchangeChildPart(sec, L"MenuClass", m_buttonNode, nLoading);
  CatalogXmlUtils::ExchangeChildPart(sec, L"ExternalFiles", m_filesNode, nLoading);
}
