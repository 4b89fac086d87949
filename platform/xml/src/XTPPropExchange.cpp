/*
 * Base fallbacks of the property exchange, and the PX_String helpers that forward to ExchangeProp
 * with a null exchange giving FALSE.
 */
#include <xml/XTPPropExchange.h>

#include <pugixml.hpp>

#include "XmlValueEscape.h"

// The result points into strBuffer, so it stays valid only while strBuffer is unchanged; null when
// writing, for an empty name, or when no value is found.
const char* CXTPPropExchange::FindPropUtf8(LPCTSTR pszPropName, std::string& strBuffer) {
  if (!m_bLoading || pszPropName == nullptr || *pszPropName == 0) return nullptr;
  CString text;
  if (!ExchangeProp(pszPropName, text)) return nullptr;
  strBuffer = pugi::as_utf8(text.GetString());
  return strBuffer.c_str();
}

BOOL CXTPPropExchange::FindStoredPropUtf8(LPCTSTR, const char*& pszText) {
  pszText = nullptr;
  return FALSE;
}

void CXTPPropExchange::UnescapeUtf8(std::string& strValue) { XmlValueEscape::UnescapeUtf8(strValue); }

BOOL PX_String(CXTPPropExchange* pPX, LPCTSTR pszPropName, CString& strValue) {
  if (pPX == nullptr) return FALSE;
  return pPX->ExchangeProp(pszPropName, strValue);
}

// When reading, a missing value takes pszDefault (empty when null) but the call still returns
// FALSE; when writing, a failure leaves strValue unchanged.
BOOL PX_String(CXTPPropExchange* pPX, LPCTSTR pszPropName, CString& strValue, LPCTSTR pszDefault) {
  if (pPX == nullptr) return FALSE;
  if (pPX->ExchangeProp(pszPropName, strValue)) return TRUE;
  if (pPX->IsLoading()) strValue = pszDefault ? pszDefault : L"";
  return FALSE;
}
