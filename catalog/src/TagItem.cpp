/*
 * Compares tag items by sort order and case-insensitive name, and exchanges both with XML: the
 * name as element text, the sort order as an integer.
 */
#include "TagItem.h"

#include <xml/XTPPropExchangeSection.h>

#include "CatalogXmlUtils.h"
#include "KitPackXml.h"

bool CTagItem::operator==(const CTagItem& other) const {
  return m_nSortOrder == other.m_nSortOrder && m_strName.CompareNoCase(other.m_strName) == 0;
}

void CTagItem::ExchangeMembers(CXTPPropExchangeSection& sec, int bLoading) {
  CatalogXmlUtils::ExchangeElementText(sec, L"Name", m_strName);
  KitPackXml::ExchangeElementInt(sec, L"SortOrder", m_nSortOrder);
}
