#include "OneCompNode.h"

#include "CatalogXmlUtils.h"

void COneCompNode::ExchangeMembers(CXTPPropExchangeSection& sec, int) {
  CatalogXmlUtils::ExchangeText(sec, L"Name", m_strName);
  CatalogXmlUtils::ExchangeUInt(sec, L"LayerColor", m_nLayerColor);
  CatalogXmlUtils::ExchangeDouble(sec, L"Width", m_dWidth);
}
