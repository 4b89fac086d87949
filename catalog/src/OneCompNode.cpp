#include "OneCompNode.h"

#include "CatalogXmlUtils.h"

void COneCompNode::ExchangeMembers(CXTPPropExchangeSection& sec, int) {
  // A missing name reads as empty (a record may be read over another).
  CatalogXmlUtils::ExchangeRecordText(sec, L"Name", m_strName);
  CatalogXmlUtils::ExchangeUInt(sec, L"LayerColor", m_nLayerColor);
  CatalogXmlUtils::ExchangeDouble(sec, L"Width", m_dWidth);
}
