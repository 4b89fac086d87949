/*
 * Both helpers pass numbers through text with CatalogXmlUtils::FromInt and ToInt. The text starts
 * empty, so a load that finds nothing leaves nValue as it was.
 */
#include "KitPackXml.h"

#include "CatalogXmlUtils.h"

namespace KitPackXml {

void ExchangeElementInt(CXTPPropExchange* pPX, LPCTSTR lpszName, int& nValue) {
  CString strText;
  if (pPX->IsStoring()) strText = CatalogXmlUtils::FromInt(nValue);
  CatalogXmlUtils::ExchangeElementText(pPX, lpszName, strText);
  if (pPX->IsLoading() && !strText.IsEmpty()) nValue = CatalogXmlUtils::ToInt(strText);
}

void ExchangeAttributeInt(CXTPPropExchange* pPX, LPCTSTR lpszName, int& nValue) {
  CString strText;
  if (pPX->IsStoring()) {
    strText = CatalogXmlUtils::FromInt(nValue);
    PX_String(pPX, lpszName, strText);
  } else if (PX_String(pPX, lpszName, strText) && !strText.IsEmpty()) {
    nValue = CatalogXmlUtils::ToInt(strText);
  }
}

}  // namespace KitPackXml
