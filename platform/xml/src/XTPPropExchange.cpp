#include <xml/XTPPropExchange.h>

BOOL PX_String(CXTPPropExchange* pPX, LPCTSTR pszPropName, CString& strValue) {
  if (pPX == nullptr) return FALSE;
  return pPX->ExchangeProp(pszPropName, strValue);
}

BOOL PX_String(CXTPPropExchange* pPX, LPCTSTR pszPropName, CString& strValue, LPCTSTR pszDefault) {
  if (pPX == nullptr) return FALSE;
  if (pPX->ExchangeProp(pszPropName, strValue)) return TRUE;
  if (pPX->IsLoading()) strValue = pszDefault ? pszDefault : L"";
  return FALSE;
}
