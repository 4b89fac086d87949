#include "KitPackXml.h"

#include <xml/XTPPropExchangeSection.h>

#include <cstdarg>
#include <cwchar>

namespace KitPackXml {

void ExchangeElementText(CXTPPropExchange* pPX, LPCTSTR lpszName, CString& strValue) {
  CXTPPropExchangeSection sec(pPX->GetSection(lpszName));
  if (pPX->IsLoading()) strValue.Empty();
  PX_String(sec, nullptr, strValue);
}

void ExchangeElementInt(CXTPPropExchange* pPX, LPCTSTR lpszName, int& nValue) {
  CString strText;
  if (pPX->IsStoring()) strText.Format(L"%d", nValue);
  ExchangeElementText(pPX, lpszName, strText);
  if (pPX->IsLoading() && !strText.IsEmpty()) nValue = ToInt(strText);
}

void ExchangeAttributeInt(CXTPPropExchange* pPX, LPCTSTR lpszName, int& nValue) {
  CString strText;
  if (pPX->IsStoring()) {
    strText.Format(L"%d", nValue);
    PX_String(pPX, lpszName, strText);
  } else if (PX_String(pPX, lpszName, strText) && !strText.IsEmpty()) {
    nValue = ToInt(strText);
  }
}

int ToInt(LPCTSTR lpszText) { return lpszText ? static_cast<int>(wcstol(lpszText, nullptr, 10)) : 0; }

void ProcessNullString(CString& strText) {
  if (strText.CompareNoCase(L"NULL") == 0) strText.Empty();
}

void SetErrorText(LPTSTR lpszError, LPCTSTR lpszFormat, ...) {
  if (!lpszError) return;
  CString strText;
  va_list args;
  va_start(args, lpszFormat);
  strText.FormatV(lpszFormat, args);
  va_end(args);
  wcsncpy(lpszError, strText, MAX_PATH - 1);
  lpszError[MAX_PATH - 1] = L'\0';
}

}  // namespace KitPackXml
